#include "studies/bearings.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "geodesy/angles.h"

namespace studies {

namespace {
constexpr double kEarthRadiusKm = 6367.0;
constexpr double kDegToRad = 0.017453292519943278;
constexpr int32_t kWhite = 0xFFFFFF, kBlack = 0;

// A longitude as the picture places it: a picture across the 180 degree
// meridian keeps its longitudes continuous, and its pixel mapping moves a
// point's longitude the same way.
float FrameLongitude(const geodesy::PictureFrame& f, float lon) {
  return float(geodesy::LongitudeOnFrameSide(lon, f.lon1, f.lon2));
}
}  // namespace

double BearingStepKm(const geodesy::PictureFrame& f) {
  const float hi = std::max({f.lat1, f.lat2, f.lat3, f.lat4});
  const float lo = std::min({f.lat1, f.lat2, f.lat3, f.lat4});
  if (f.height <= 0) return 0.01;
  return std::max(0.01, 6 * kEarthRadiusKm * (hi - lo) * kDegToRad / f.height);
}

BearingWedge ComputeBearingWedge(const BearingRow& row, double stepKm, const geodesy::PictureFrame& frame) {
  BearingWedge wedge;
  if (!row.active || !row.hasUnit || !(stepKm > 0)) return wedge;
  const double a1 = row.azimuth - row.width / 2.0, a2 = row.azimuth + row.width / 2.0;
  float latL = row.latitude, lonL = row.longitude, latR = row.latitude, lonR = row.longitude;
  float xL = 0, yL = 0, xR = 0, yR = 0;
  // A step whose corners jump across the 180 degree meridian would span the
  // picture; the jump is judged in the picture's own longitudes, so over a
  // picture across the meridian the wedge is painted whole.
  float prevLeft = FrameLongitude(frame, row.longitude), prevRight = prevLeft;
  CanvasPoint q0, q1, q2, q3;
  bool drawn = false, leftPicture = false;
  for (double d = stepKm; d < row.maxDistanceKm; d += stepKm) {
    const bool inL = geodesy::ComputeDestinationPoint(row.latitude, row.longitude, d, a1, latL, lonL) == -1 &&
                     geodesy::ConvertGeoToPixel(frame, lonL, latL, xL, yL) == -1;
    const bool inR = geodesy::ComputeDestinationPoint(row.latitude, row.longitude, d, a2, latR, lonR) == -1 &&
                     geodesy::ConvertGeoToPixel(frame, lonR, latR, xR, yR) == -1;
    if (inL || inR) {
      q1 = CanvasPoint{core::RoundHalfEven(xL), core::RoundHalfEven(yL)};
      q2 = CanvasPoint{core::RoundHalfEven(xR), core::RoundHalfEven(yR)};
      const float left = FrameLongitude(frame, lonL), right = FrameLongitude(frame, lonR);
      if (drawn && std::fabs(left - right) < 180 && std::fabs(left - prevLeft) < 180 && std::fabs(left - prevRight) < 180)
        wedge.quads.push_back({q0, q1, q2, q3});
      q0 = q1;
      q3 = q2;
      drawn = true;
    } else if (drawn) {
      leftPicture = true;  // the wedge has left the picture: no far edge
      break;
    }
    prevLeft = FrameLongitude(frame, lonL);
    prevRight = FrameLongitude(frame, lonR);
  }
  if (drawn && !leftPicture) {
    wedge.farEdge = true;
    wedge.far1 = q1;
    wedge.far2 = q2;
  }
  return wedge;
}

bool DrawBearingWedges(const std::array<BearingRow, 7>& rows, const geodesy::PictureFrame& frame, StudyCanvas& canvas) {
  const double step = BearingStepKm(frame);
  bool any = false;
  bool white = true;
  for (size_t i = 1; i < rows.size(); ++i) {
    const BearingWedge w = ComputeBearingWedge(rows[i], step, frame);
    for (const auto& q : w.quads) {
      canvas.FillPolygon(q.data(), 4, kBearingRowColors[i], RasterMode::MaskPen);
      const int32_t edge = white ? kWhite : kBlack;
      white = !white;
      canvas.Line(q[0].x, q[0].y, q[1].x, q[1].y, edge, 1);
      canvas.Line(q[2].x, q[2].y, q[3].x, q[3].y, edge, 1);
    }
    if (w.farEdge) canvas.InvertLine(w.far1.x, w.far1.y, w.far2.x, w.far2.y);
    any = any || !w.quads.empty() || w.farEdge;
  }
  return any;
}

}  // namespace studies
