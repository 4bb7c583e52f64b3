#pragma once
// Text pieces shared by every KML file the program writes.
#include <QString>

namespace radiolink {

// The number text of KML: the shortest decimal form with at most 15
// significant digits, a point whatever the user's number settings, no
// trailing zeros or point, no zero before the point below 1 (".5", "-.25").
QString KmlNumber(double value);

// "x,y,z " with x and y rounded to 6 decimals and z to 2 (halves to even),
// each as KmlNumber; the trailing blank separates tuples written one after
// another. Callers pass longitude, latitude and altitude in m; a 32-bit
// position is widened first, so 51.2f is written 51.200001.
QString FormatKmlCoordinate(double x, double y, double z);

}  // namespace radiolink
