#include "overlays/rangerings.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "editors/numberforms.h"
#include "geodesy/angles.h"
#include "geodesy/geodesystate.h"
#include "geodesy/transforms.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "overlays/effectframe.h"
#include "pictures/overlaywindow.h"

namespace overlays {

namespace {

const char kRingsText[] = "062D06440642064706470627";  // rings
// too many rings; choose a larger step
const char kTooManyRings[] =
    "062A0639062F0627062F0020062D0644064206470020064706270020062806CC06340020062706320020062D062F002006270633062A061B"
    "002006AF06270645002006280632063106AF062A063106CC002006270646062A062E06270628002006A9064606CC062F";
const char kInvalidStep[] = "06AF0627064500200645062D062F0648062F0647003A0020";  // range step:
const char kInvalidValue[] = "06450642062F0627063100200646062706450639062A06280631";  // invalid value

// One point of a radial or ring at a distance and azimuth from the centre.
void PlotAt(Stroke& stroke, const geodesy::PictureFrame& frame, const RingCentre& c, double km, double azimuth,
            float& previousLongitude) {
  float lat = 0, lon = 0;
  if (geodesy::ComputeDestinationPoint(c.latitude, c.longitude, km, azimuth, lat, lon) != -1) {
    stroke.Lift();  // a pole breaks the stroke
    return;
  }
  // A jump across the 180 degree meridian would be a line across the
  // picture: the pen is lifted there. The jump is judged in the picture's
  // own longitudes, as its pixel mapping places the point, so over a picture
  // across the meridian the ring or radial goes on whole.
  const float onFrame = float(geodesy::LongitudeOnFrameSide(lon, frame.lon1, frame.lon2));
  if (std::fabs(double(onFrame) - previousLongitude) > 180) stroke.Lift();
  previousLongitude = onFrame;
  float x = 0, y = 0;
  geodesy::ConvertGeoToPixel(frame, lon, lat, x, y);
  stroke.Plot(x, y);
}

}  // namespace

std::vector<RingCentre> RingCentres(const RingRequest& request) {
  const network::NetworkStateRecord& net = network::NetworkState();
  const geodesy::GeodesyStateRecord& geo = geodesy::GeodesyState();
  RingCentre cursor;
  cursor.longitude = geo.CursorLongitude;
  cursor.latitude = geo.CursorLatitude;
  cursor.ringColor = request.color;
  cursor.labelColor = ContrastColor(request.color);
  int first = 0, last = 0;
  if (net.CurrentUnit > 0) first = last = net.CurrentUnit;
  else if (net.CurrentUnit < 0) first = 1, last = net.UnitCount;
  std::vector<RingCentre> centres;
  for (int i = first; i <= last; ++i) {
    if (!net.IsUnit(i) || size_t(i) >= net.Units.size()) {
      centres.push_back(cursor);
      continue;
    }
    const bool ticked = size_t(i) < net.StudyUnitFlags.size() && (net.StudyUnitFlags[size_t(i)] & 1) != 0;
    if (!ticked && first != last) continue;
    const network::UnitRecord& u = net.Units[size_t(i)];
    RingCentre c;
    c.longitude = u.Longitude;
    c.latitude = u.Latitude;
    c.ringColor = u.BackColor;
    c.labelColor = (request.options & kRingTransparentLabels) ? u.BackColor : u.ForeColor;
    centres.push_back(c);
  }
  return centres;
}

double RingFarRadius(const GeoBox& box, float longitude, float latitude, double stepMetres, double maximumMetres) {
  const double c = std::cos((double(box.minLat) + box.maxLat) / 2 * geodesy::kRadiansPerDegree);
  // Longitude differences the short way round: a picture across 180 keeps its
  // longitudes continuous while a unit or the cursor beyond it is held
  // within 180 degrees.
  const double dx = std::max(std::fabs(std::remainder(double(longitude) - box.maxLon, 360.0)),
                             std::fabs(std::remainder(double(longitude) - box.minLon, 360.0))) *
                    c;
  const double dy = std::max(std::fabs(double(latitude) - box.maxLat), std::fabs(double(latitude) - box.minLat));
  double r = std::sqrt(dx * dx + dy * dy) * geodesy::kRadiansPerDegree * geodesy::kEarthRadiusKm * 1000;
  if (maximumMetres > 0) r = std::min(r, std::max(stepMetres, maximumMetres + 0.01));
  return std::min(r, 2e7);
}

double RingCount(double farRadius, double stepMetres) {
  return stepMetres > 0 ? farRadius / stepMetres : 0;
}

bool DrawRingsAround(pictures::OverlayWindow& window, const geodesy::PictureFrame& frame, const RingCentre& centre,
                     const RingRequest& request, core::JobSink& sink) {
  pictures::Surface& paint = window.Paint();
  float cx = 0, cy = 0;
  geodesy::ConvertGeoToPixel(frame, centre.longitude, centre.latitude, cx, cy);
  UseLabelFont(paint);
  paint.PaintCircle(cx, cy, 3, centre.ringColor, centre.ringColor);
  const DistanceUnit unit = DistanceUnitOf(request.unit);
  const double s = double(request.step) * unit.metres;
  const double R = RingFarRadius(BoundingBox(frame), centre.longitude, centre.latitude, s,
                                 double(request.maximum) * unit.metres);
  // A step that is not positive draws the dot alone.
  if (!(s > 0)) return true;
  Stroke stroke(paint, centre.ringColor);
  if (request.options & kRingRadials) {
    const double q = std::min(R * 0.01, s * 0.5);
    for (int k = 0; k <= 16; ++k) {
      const double azimuth = 22.5 * k;
      float previous = -10000;
      stroke.Lift();
      for (int64_t i = 0; q > 0 && double(i) * q <= R; ++i)
        PlotAt(stroke, frame, centre, double(i) * q / 1000, azimuth, previous);
      stroke.Flush();
      if (!PumpAndGoOn(sink)) return false;
    }
  }
  float r = float(s);
  for (int n = 1; r <= R && n <= int(kMostRings); ++n, r += float(s)) {
    const QString label = editors::GeneralNumber(float(n) * request.step) + unit.suffix;
    if (request.options & kRingLines) {
      float previous = -10000;
      stroke.Lift();
      for (int azimuth = 0; azimuth <= 360; ++azimuth) PlotAt(stroke, frame, centre, r / 1000.0, azimuth, previous);
      stroke.Flush();
    }
    if (request.options & kRingLabels) {
      for (int azimuth = 0; azimuth <= 270; azimuth += 90) {
        float lat = 0, lon = 0, x = 0, y = 0;
        if (geodesy::ComputeDestinationPoint(centre.latitude, centre.longitude, r / 1000.0, azimuth, lat, lon) != -1)
          continue;
        if (geodesy::ConvertGeoToPixel(frame, lon, lat, x, y) != -1) continue;
        const int w = core::RoundHalfEven(paint.TextWidth(label)), h = core::RoundHalfEven(paint.TextHeight(label));
        const double left = x - w / 2.0, top = y - h / 2.0;
        if (!(request.options & kRingTransparentLabels)) paint.PaintBox(left, top, left + w, top + h, centre.ringColor);
        paint.PaintText(left, top, label, centre.labelColor);
      }
    }
    if (!PumpAndGoOn(sink)) return false;
  }
  return true;
}

void DrawRangeRings(pictures::OverlayWindow* window, const RingRequest& request, core::JobSink& sink) {
  // A picture without a geographic frame, a step that is no length and more
  // rings than are drawn are refused before the job begins: no job is ended
  // either, since an end with no job running says "stopped by user." when
  // nobody stopped anything.
  if (!IsGeoreferenced(window)) return;
  const geodesy::PictureFrame frame = FrameOf(*window);
  const DistanceUnit unit = DistanceUnitOf(request.unit);
  const double s = double(request.step) * unit.metres;
  if (std::isnan(s) || s == 0) {
    sink.Message(InvalidRingStepMessage(), core::vbExclamation);
    return;
  }
  std::vector<RingCentre> inside;
  for (const RingCentre& c : RingCentres(request)) {
    float x = 0, y = 0;
    if (geodesy::ConvertGeoToPixel(frame, c.longitude, c.latitude, x, y) != -1) continue;
    const double R = RingFarRadius(BoundingBox(frame), c.longitude, c.latitude, s, double(request.maximum) * unit.metres);
    if (RingCount(R, s) > kMostRings) {
      sink.Message(core::ResolveText(kTooManyRings), core::vbExclamation);
      return;
    }
    inside.push_back(c);
  }
  pictures::ClearPictureOverlays();
  sink.Begin(1);
  // A step that throws fails the drawing (it left the job running).
  const QString what = core::ResolveText(kRingsText);
  RunDrawingJob(sink, what, [&]() -> QString {
    bool goOn = true;
    for (const RingCentre& c : inside)
      if (goOn) goOn = DrawRingsAround(*window, frame, c, request, sink);
    window->Refresh();
    if (goOn) AskKeep(window, what);
    return QString();
  });
}

QString InvalidRingStepMessage() { return core::ResolveText(kInvalidStep) + core::ResolveText(kInvalidValue); }

void ApplyRingCentreTicks(const std::vector<bool>& ticked, bool cursorCentre) {
  network::NetworkStateRecord& net = network::NetworkState();
  int count = 0;
  for (int k = 1; k <= net.UnitCount && size_t(k) < net.StudyUnitFlags.size(); ++k) {
    int16_t& flags = net.StudyUnitFlags[size_t(k)];
    if (size_t(k - 1) < ticked.size() && ticked[size_t(k - 1)]) {
      flags = int16_t(flags | 1);
      ++count;
      net.CurrentUnit = int16_t(k);
    } else {
      flags = int16_t(flags & 0x00FE);
    }
  }
  if (count > 1) net.CurrentUnit = -1;
  if (cursorCentre) net.CurrentUnit = 0;
}

}  // namespace overlays
