/*
 * Turns a view record into projection terms and uses those terms to map grid or geographic points
 * to picture pixels. Setting the parameters first fills in or limits the record, then derives the
 * terms from it, so a changed record needs another pass before projecting. One route works on the
 * shared state and the current elevation grid. The other copies a picture's stored view into
 * locals, so the shared state stays untouched.
 */
#include "view3d/view3dparams.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "network/networkmodel.h"
#include "terrain/terrainstate.h"

namespace view3d {
namespace {

constexpr float kDegree = float(0.017453292519943278);

// A NaN comes out as low, because std::max keeps its first argument when the comparison fails.
float Clamp(float v, float low, float high) { return std::min(std::max(low, v), high); }

void ComputeTerms(const View3DRecord& v, ProjectionTerms& t, float cxExact, float cyExact, float q) {
  const float th = v.theta * kDegree, ph = v.phi * kDegree;
  t.st = std::sin(th);
  t.ct = std::cos(th);
  t.sp = std::sin(ph);
  t.cp = std::cos(ph);
  t.stcp = t.st * t.cp;
  t.mctcp = -t.ct * t.cp;
  t.msp = -t.sp;
  t.stsp = t.st * t.sp;
  t.mctsp = -t.ct * t.sp;
  t.cp2 = t.cp;
  t.cx = core::RoundHalfEven(cxExact);
  t.cy = core::RoundHalfEven(cyExact);
  t.q = q;
  t.f = 1000 * v.aper;
  t.E = v.aper * v.disto;
  t.h0 = v.hmoy;
  t.ofx = v.ofx;
  t.ofy = v.ofy;
}

}  // namespace

View3DStateRecord& View3DState() {
  static View3DStateRecord state;
  return state;
}

void SetView3DParams(View3DRecord& v, ProjectionTerms& t, bool clamp, int32_t ub1, int32_t ub2, int32_t defaultWidth,
                     int32_t defaultHeight) {
  if (!clamp) {
    v.aper = 1, v.amplx = 1, v.disto = 850, v.phi = 40, v.theta = 10, v.size = 10;
    v.PictureWidth = int16_t(std::clamp(defaultWidth, 0, 32767));
    v.PictureHeight = int16_t(std::clamp(defaultHeight, 0, 32767));
    // Halved as a float, so a width of 801 puts the centre at 400.5.
    v.ofx = v.PictureWidth / 2.0f;
    v.ofy = v.PictureHeight / 2.0f;
  } else {
    v.aper = Clamp(v.aper, 1, 5);
    v.amplx = Clamp(v.amplx, 0.001f, 10);
    v.disto = Clamp(v.disto, 200, 3000);
    v.phi = Clamp(v.phi, 0, 89);
    v.theta = Clamp(v.theta, 0, 359);
    v.size = Clamp(v.size, 0.1f, 4000);
  }
  // With amplx 1, size 10 and ub2 500, q is 1 / 10 * 500 / 1000 = 0.05 cells per metre.
  ComputeTerms(v, t, ub1 / 2.0f, ub2 / 2.0f, v.amplx / v.size * float(ub2) / 1000);
}

void SetView3DParams(bool clamp) {
  const terrain::ElevationGrid& g = terrain::TerrainState().ElevationGrid;
  View3DStateRecord& s = View3DState();
  SetView3DParams(s.View3DParams, s.Terms, clamp, g.LastX(), g.LastY(), network::GetDefaultGridWidth(),
                  network::GetDefaultGridHeight());
}

bool ProjectPoint3D(const ProjectionTerms& t, float x, float y, float z, int32_t& px, int32_t& py) {
  const float dx = x - float(t.cx);
  const float dy = float(t.cy) - y;
  const float dz = (z - t.h0) * t.q;
  const float depth = t.stsp * dx + t.mctsp * dy + -t.cp * dz + t.E;
  // Written as a negation so that a NaN depth is rejected too.
  if (!(depth > 1)) return false;
  const double r = double(t.f) / double(depth);
  const float u = t.ct * dx + t.st * dy;
  const float v = t.stcp * dx + t.mctcp * dy + t.sp * dz;
  const double X = t.ofx + r * u, Y = t.ofy - r * v;
  // The 2e9 bound stays below the int32_t maximum of 2147483647, so the rounded values fit.
  if (!std::isfinite(X) || !std::isfinite(Y) || std::abs(X) > 2e9 || std::abs(Y) > 2e9) return false;
  px = core::RoundHalfEven(X);
  py = core::RoundHalfEven(Y);
  return true;
}

bool LoadView3DParams(const pictures::PictureRecord& p, float longitude, float latitude, float elevation, float& x,
                      float& y) {
  if (p.Pictype != pictures::kPerspectivePicture) return false;
  // Checked before the clamps, which would turn a NaN into a lower bound and let it through.
  for (float v : {p.lon1, p.lon2, p.lat1, p.lat4, p.amplx, p.aper, p.disto, p.ofx, p.ofy, p.phi, p.size, p.theta,
                  p.hmoy, p.w3, p.h3, p.q3, longitude, latitude, elevation})
    if (!std::isfinite(v)) return false;
  if (p.w3 == 0 || p.h3 == 0 || p.lon1 == p.lon2 || p.lat1 == p.lat4) return false;
  // A view of a map across 180 keeps its longitudes continuous: a point on
  // the far side is taken as the frame transforms take it.
  if (p.lon2 > 180 && longitude < 0) longitude += 360;
  // For a map from -180.5 to -179.5, longitude 179.75 becomes -180.25, giving rx 0.25.
  if (p.lon1 < -180 && longitude > 0) longitude -= 360;
  const float rx = (longitude - p.lon1) / (p.lon2 - p.lon1);
  // Measured from lat4, so ry grows northward like the grid's y.
  const float ry = (latitude - p.lat4) / (p.lat1 - p.lat4);
  if (rx < 0 || rx > 1 || ry < 0 || ry > 1) return false;
  View3DRecord v;
  v.amplx = p.amplx, v.aper = p.aper, v.disto = p.disto, v.ofx = p.ofx, v.ofy = p.ofy, v.phi = p.phi;
  v.size = p.size, v.theta = p.theta, v.hmoy = p.hmoy;
  ProjectionTerms t;
  // The zero grid bounds give a zero centre and q, which the picture's own w3, h3 and q3 replace
  // below. Clamping leaves ofx and ofy as stored.
  SetView3DParams(v, t, true, 0, 0, 0, 0);
  t.cx = core::RoundHalfEven(0.5f * p.w3);
  t.cy = core::RoundHalfEven(0.5f * p.h3);
  t.q = p.q3;
  int32_t px = 0, py = 0;
  if (!ProjectPoint3D(t, p.w3 * rx, p.h3 * ry, elevation, px, py)) return false;
  x = float(px);
  y = float(py);
  return true;
}

}  // namespace view3d
