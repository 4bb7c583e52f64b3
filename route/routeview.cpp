/*
 * Turns a strip position, a point number or a file name into what the route window shows, with no
 * state kept between calls. A click's x becomes a 1-based point number, and that number picks the
 * row of the point table from which the eight status texts are built. The scroll helper works
 * apart from the table, on the strip's geometry alone. The save helpers settle the filter order,
 * extension and proposed name from the two paths given.
 */
#include "route/routeview.h"

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"

namespace route {
namespace {

// Stored texts of the status strip.
const char kIndex[] = "0645063306CC0631003A002006340627062E06350020003D";              // route: index =
const char kOdometer[] = "0645063306CC0631003A002006410627063506440647002006330646062C003D";  // route: distance travelled =
const char kAltitude[] = "0645063306CC0631003A002006270631062A0641062706390020003D";    // route: elevation =
const char kPath[] = "0645063306CC0631002006270646062A063406270631002006310627062F06CC06480020003D";  // radio propagation path =
// Appended after the path distance as a remark, so unlike the labels it carries no equals sign.
const char kLineOfSight[] = "0020062E06370020062F06CC062F002006310627062F06CC064806CC06CC";  // radio line of sight
const char kAzimuthIs[] = "0020063106270633062A06270020003D";                          // azimuth =
const char kGainIs[] = "00200628064706310647002006220646062A06460020003D";             // antenna gain =
const char kLevelIs[] = "002006330637062D0020062F063106CC06270641062A0020003D";         // received level =
const char kRelativeIs[] = "062F063106CC06270641062A002006460633062806CC0020003D";      // relative reception =
const char kReceiver[] = "06AF06CC06310646062F0647";                                    // receiver
const char kTransmitter[] = "064106310633062A0646062F0647";                             // transmitter

}  // namespace

// With no points the result is still 1; RouteStatusTexts then finds 1 beyond the count and returns
// empty texts. An infinite x also gives 1, even on the right.
int32_t InspectedPoint(double x, int32_t n) {
  if (n < 1) return 1;
  if (!std::isfinite(x)) return 1;
  const double r = core::RoundHalfEvenReal(std::clamp(x, -1e9, 1e9));
  return static_cast<int32_t>(std::clamp<double>(r, 1, n));
}

// With a scale from -10 to 1001, a strip of 1100 and a window of 600, a cursor at 495.5 gives f =
// 0.5 and v = 550 - 300 = 250.
int32_t CentredScroll(double cursorX, double scaleLeft, double scaleRight, int32_t stripWidth, int32_t innerWidth,
                      int32_t maxScroll) {
  if (scaleRight == scaleLeft) return 0;
  const double f = (cursorX - scaleLeft) / (scaleRight - scaleLeft);
  const double v = stripWidth * f - innerWidth / 2.0;
  // std::clamp needs its upper bound not below the lower one, so a negative maxScroll counts as 0.
  return core::RoundHalfEven(std::clamp(v, 0.0, double(std::max(0, maxScroll))));
}

RouteStatus RouteStatusTexts(const RoutePointTable& t, int32_t k, bool centralReceives, double centralGainDbi,
                             double receiverThresholdDbm) {
  RouteStatus s;
  // A point outside the table gives eight empty texts and negative false.
  if (k < 1 || k > t.Count()) return s;
  const size_t i = size_t(k - 1);
  // A job stopped while its points were computed leaves its rows with the
  // columns filled so far: the distance along the route is made at the end,
  // and a point's values only once it was computed. What the table does not
  // hold is shown as none.
  const bool computed = i < t.RelativeLevel.size() && i < t.Distance.size() && i < t.Azimuth.size() &&
                        i < t.PropagationMode.size();
  // Every later read of the level, distance, azimuth and mode columns depends on this flag, which
  // includes their length checks.
  const bool linked = computed && i < t.Linked.size() && t.Linked[i] != 0;
  const QString none = QStringLiteral("-");
  const QString role = core::ResolveText(centralReceives ? kReceiver : kTransmitter);
  s.texts[0] = core::ResolveText(kIndex) + QString::number(k);
  s.texts[1] = core::ResolveText(kOdometer) +
               (i < t.RouteDistance.size() ? core::FormatSigned(t.RouteDistance[i], QStringLiteral("0.000km")) : none);
  s.texts[2] = core::ResolveText(kAltitude) + core::FormatSigned(t.input.FileAltitude[i], QStringLiteral("0.00m"));
  s.texts[3] = core::ResolveText(kPath) +
               (linked ? core::FormatSigned(t.Distance[i], QStringLiteral("0.000km")) +
                             (t.PropagationMode[i] != 0 ? core::ResolveText(kLineOfSight) : QString())
                       : none);
  s.texts[4] = role + core::ResolveText(kAzimuthIs) + (linked ? geodesy::FormatAzimuth(t.Azimuth[i]) : none);
  s.texts[5] = role + core::ResolveText(kGainIs) + (linked ? core::FormatSigned(centralGainDbi, QStringLiteral("0.0dBi")) : none);
  // The gain is the caller's value, the same for each linked point.
  s.texts[6] = core::ResolveText(kLevelIs) +
               (linked ? core::FormatSigned(double(t.RelativeLevel[i]) + receiverThresholdDbm, QStringLiteral("0.0dBm"))
                       : none);
  s.texts[7] = core::ResolveText(kRelativeIs) +
               (linked ? core::FormatSigned(t.RelativeLevel[i], QStringLiteral("0.0dB")) : none);
  // An unlinked point is not negative, whatever level its row holds.
  s.negative = linked && t.RelativeLevel[i] < 0;
  return s;
}

// Text without "txt" comes back unchanged.
QString KmlFilterText(const QString& txtFilterText) {
  QString text = txtFilterText;
  const int at = text.indexOf(QLatin1String("txt"), 0, Qt::CaseInsensitive);
  if (at >= 0) text.replace(at, 3, QStringLiteral("kml"));
  return text;
}

RouteSavePlan PlanRouteSave(const QString& routeDataFileName, const QString& networkFilePath) {
  RouteSavePlan plan;
  plan.dataFileName = routeDataFileName;
  // Any ending but "txt" puts KML first, an empty name included.
  plan.kmlFirst = routeDataFileName.right(3).toLower() != QLatin1String("txt");
  plan.defaultExtension = plan.kmlFirst ? QStringLiteral("kml") : QStringLiteral("txt");
  const QString folder = core::GetFolderPart(networkFilePath);
  if (core::GetFolderPart(routeDataFileName).compare(folder, Qt::CaseInsensitive) != 0)
    plan.dataFileName = folder + QStringLiteral("RouteData.") + plan.defaultExtension;
  // Cut after the folder rule, so a replaced name loses its new extension: "/nets/RouteData.kml"
  // gives "/nets/RouteData". A name under four characters gives an empty one, since left() with a
  // negative count would return it whole.
  plan.initialName = plan.dataFileName.left(std::max<qsizetype>(0, plan.dataFileName.size() - 4));
  return plan;
}

}  // namespace route
