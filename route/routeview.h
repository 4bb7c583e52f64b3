#pragma once
// The route window's result view as logic: which point a click or a key
// inspects, how the view scrolls to the cursor, the eight texts of the
// status strip, and the save dialog's choice of filter and proposed name.
// The window only reads its controls, calls these and shows the result.
#include <QString>

#include <array>
#include <cstdint>

#include "route/routejob.h"

namespace route {

// The point under strip x (one strip unit a point): x rounded, halves to
// even, limited to 1..n.
int32_t InspectedPoint(double x, int32_t n);

// The scroll value that brings the cursor at strip x to the middle of a
// window innerWidth pixels wide, over a strip stripWidth pixels wide whose
// user scale runs from scaleLeft to scaleRight; limited to 0..maxScroll.
int32_t CentredScroll(double cursorX, double scaleLeft, double scaleRight, int32_t stripWidth, int32_t innerWidth,
                      int32_t maxScroll);

// The status strip of point k (1-based): row 0 then row 1, four cells each,
// each its label followed by its value; `negative` when the relative level
// is below 0 (shown in red). A point without a link shows "-" for what
// needs the link (path distance, azimuth, gain, levels).
struct RouteStatus {
  std::array<QString, 8> texts;
  bool negative = false;
};
RouteStatus RouteStatusTexts(const RoutePointTable& table, int32_t k, bool centralReceives, double centralGainDbi,
                             double receiverThresholdDbm);

// The save dialog of the route data: the filters' order, the default
// extension, and the name proposed (the file name without its last four
// characters). A name outside the network's folder is replaced by
// "RouteData." and the extension in that folder.
struct RouteSavePlan {
  bool kmlFirst = false;
  QString defaultExtension;  // "txt" or "kml"
  QString dataFileName;      // RouteDataFileName after the rule
  QString initialName;       // what the dialog shows
};
RouteSavePlan PlanRouteSave(const QString& routeDataFileName, const QString& networkFilePath);

// The second filter's text: the first with "kml" written over the first
// "txt" found without regard to case.
QString KmlFilterText(const QString& txtFilterText);

}  // namespace route
