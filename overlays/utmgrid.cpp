/*
 * Draws UTM grid lines over a georeferenced picture and reports the direction of grid north.
 * MeasureUtmGrid fits an affine model at the picture centre, and DrawUtmGridLines steps through
 * eastings and northings and lets the model turn each line's two ends into pixels. The conversions
 * hand their results over through the shared GeodesyState().UtmResult, so each result has to be
 * copied out before the next conversion.
 */
#include "overlays/utmgrid.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "geodesy/angles.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"
#include "overlays/annotation.h"
#include "overlays/effectframe.h"
#include "pictures/overlaywindow.h"

namespace overlays {

namespace {

// Stored texts become readable only through core::ResolveText. This one is the first line of the
// north message and also the name given to the job and to the keep question.
const char kUtmTitle[] =
    "0634062806A90647002006280646062F06CC0020063306CC0633062A064500200645062E062A06350627062A002000550054004D";
const char kNorthIs[] = "063106270633062A062706CC00200634064506270644003D0020";  // north direction =
const char kAreaTooLarge[] =
    "064506330627062D062A0020062806CC06340020062706320020062D062F002006280632063106AF002006280631062706CC002006310633"
    "06450020062E06370648063700200634062806430647";
const char kAdjacentZone[] =
    "062A06480633063906470020062E06370648063700200634062806430647002006280647002006460627062D06CC064700200645062C0627"
    "06480631";

// Easting and northing of a point in the zone of its own longitude.
void Utm(double longitude, double latitude, double& E, double& N) {
  geodesy::ConvertGeoToUtm(longitude, latitude, -1);
  E = geodesy::GeodesyState().UtmResult.Easting;
  N = geodesy::GeodesyState().UtmResult.Northing;
}

}  // namespace

// The lower bound of 1 keeps the line loops advancing. NaN is tested first because std::clamp
// would hand it back unchanged.
double UtmSpacing(int16_t mode, float other) {
  switch (mode) {
    case 0: return 100;
    case 1: return 1000;
    case 2: return 10000;
    default: return std::isnan(other) ? 1.0 : std::clamp(double(other), 1.0, 1000000.0);
  }
}

// A boundary longitude belongs to the zone east of it: 47.6 gives floor(37.93) + 1 = 38, while 48
// gives 38 + 1 = 39.
int UtmZoneOf(double longitude) { return int(std::floor((longitude + 180) / 6)) + 1; }

// Fields are filled as they are measured, so after a false return the model is only partly set and
// must not be used.
bool MeasureUtmGrid(const geodesy::PictureFrame& frame, UtmGridModel& g) {
  g.xc = float(frame.width / 2.0);
  g.yc = float(frame.height / 2.0);
  float lon = 0, lat = 0;
  if (geodesy::ConvertPixelToGeo(frame, float(g.xc), float(g.yc), lon, lat) != -1) return false;
  Utm(lon, lat, g.Ec, g.Nc);
  const GeoBox box = BoundingBox(frame);
  g.zoneWest = UtmZoneOf(box.minLon);
  g.zoneEast = UtmZoneOf(box.maxLon);
  g.extentDegrees = double(box.maxLon) - box.minLon;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
  geodesy::ConvertGeoToPixel(frame, box.minLon, lat, x1, y1);
  geodesy::ConvertGeoToPixel(frame, box.maxLon, lat, x2, y2);
  const double k = geodesy::kRadiansPerDegree;
  // Ground length of the parallel through the centre on a spherical earth. At latitude 47, 0.4
  // degrees is about 30 km, so 400 pixels across give roughly 0.013 pixels per metre.
  const double ground = g.extentDegrees * std::cos(lat * k) * k * geodesy::kEarthRadiusKm * 1000;
  g.ppmE = std::hypot(double(x2) - x1, double(y2) - y1) / ground;
  geodesy::ConvertGeoToPixel(frame, lon, box.minLat, x3, y3);
  geodesy::ConvertGeoToPixel(frame, lon, box.maxLat, x4, y4);
  double E3 = 0, N3 = 0, E4 = 0, N4 = 0;
  // Both points share the centre's longitude and so its zone, which makes their eastings
  // comparable with each other and with Ec.
  Utm(lon, box.minLat, E3, N3);
  Utm(lon, box.maxLat, E4, N4);
  // The northing difference goes first, so equal eastings give 0. A north point with the larger
  // easting makes the second argument negative and the angle falls just below 2 pi.
  g.m = geodesy::ArcTan2Rad(N4 - N3, E3 - E4);
  const double s = geodesy::ArcTan2Rad(double(y3) - y4, double(x3) - x4);
  g.theta = s - g.m;
  g.ppmN = std::hypot(double(x3) - x4, double(y3) - y4) / std::hypot(E3 - E4, N3 - N4);
  // One metre east moves the pixel by (a, c), one metre north by (b, d). With theta 0 that is
  // (ppmE, 0) and (0, -ppmN), as pixel rows count downwards.
  g.a = float(std::cos(g.theta) * g.ppmE);
  g.b = float(-std::sin(g.theta) * g.ppmN);
  g.c = float(-std::sin(g.theta) * g.ppmE);
  g.d = float(-std::cos(g.theta) * g.ppmN);
  g.R = std::hypot(double(frame.width), double(frame.height)) / 2 / g.ppmN;
  // A vertical scale of zero or NaN ends here, before R can become a loop bound.
  return std::isfinite(g.R) && g.R > 0;
}

QString UtmNorthMessage(double m) {
  const double degrees = m / geodesy::kRadiansPerDegree;
  const QString crlf = QStringLiteral("\r\n");
  // A full turn is 6400 mils, so 90 degrees reads 1600.
  const QString mils = QStringLiteral("(") + QString::number(core::RoundHalfEven(degrees / 360 * 6400)) +
                       QStringLiteral(" mils)");
  return core::ResolveText(kUtmTitle) + crlf + core::ResolveText(kNorthIs) + geodesy::FormatAzimuth(degrees) +
         QStringLiteral(" ") + mils + crlf + geodesy::GeodesyState().CoordinateSystemName + crlf;
}

void DrawUtmGridLines(pictures::OverlayWindow* window, int16_t mode, int32_t color, float otherSpacing,
                      core::JobSink& sink) {
  // Refused before the job begins (no picture window, no geographic frame,
  // an area too wide for the spacing): no job is ended either, which would
  // say "stopped by user." on the status line.
  if (!window || window->Record().Pictype > geodesy::kQuadPicture) return;
  pictures::OverlayWindow& w = *window;
  pictures::Surface& paint = w.Paint();
  w.PicCls();
  UtmGridModel g;
  if (!MeasureUtmGrid(FrameOf(w), g)) return;
  const double spacing = UtmSpacing(mode, otherSpacing);
  // The limit is 1, 3, 5 and 7 degrees for modes 0 to 3, and an extent equal to the limit is
  // already refused.
  if (g.extentDegrees >= 2.0 * mode + 1) {
    sink.Message(core::ResolveText(kAreaTooLarge), core::vbExclamation);
    return;
  }
  // Only a warning: drawing goes on across the boundary with the grid of the centre's zone.
  if (g.zoneWest != g.zoneEast) sink.Message(core::ResolveText(kAdjacentZone), core::vbExclamation);
  // Starts on the multiple of the spacing at or below the edge. With Ec 500400, R 15000 and
  // spacing 10000, E0 is 480000 and lines follow up to 510000.
  const double E0 = std::floor((g.Ec - g.R) / spacing) * spacing;
  const double N0 = std::floor((g.Nc - g.R) / spacing) * spacing;
  sink.Begin(1);
  // A step that throws fails the drawing (it left the job running).
  const QString what = core::ResolveText(kUtmTitle);
  RunDrawingJob(sink, what, [&]() -> QString {
    auto line = [&](double Ea, double Na, double Eb, double Nb) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      g.ToPixel(Ea, Na, x1, y1);
      g.ToPixel(Eb, Nb, x2, y2);
      paint.PaintLine(x1, y1, x2, y2, color, 1, false);
    };
    for (double E = E0; E <= g.Ec + g.R; E += spacing) {
      line(E, N0, E, g.Nc + g.R);
      // The stop is looked at after each painted line. Leaving here skips the refresh, the north
      // message and the keep question, while the lines already painted stay.
      if (!PumpAndGoOn(sink)) return QString();
    }
    for (double N = N0; N <= g.Nc + g.R; N += spacing) {
      line(E0, N, g.Ec + g.R, N);
      if (!PumpAndGoOn(sink)) return QString();
    }
    w.Refresh();
    sink.Message(UtmNorthMessage(g.m), core::vbOKOnly);
    AskKeep(window, what);
    return QString();
  });
}

}  // namespace overlays
