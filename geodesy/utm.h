#pragma once
// Transverse Mercator grid references: the selected coordinate system and
// its ellipsoid, the forward projection into a 6-degree zone, the UTM and
// MGRS-style texts and the reading of a typed reference back into a position.
#include <QString>

#include <cstdint>

namespace geodesy {

// The 24 grid letters, A to Z without I and O; positions count from 1.
inline constexpr char kGridLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";

// Selects "QRA", "UTM", "MGRS" or the coordinate-system file of that name
// (in the program folder unless the name is an absolute path) and recomputes
// the derived constants. An empty name becomes "QRA" in the caller's
// variable. A file that cannot be read falls back to "QRA" with the WGS84
// axes and no offsets.
void SelectCoordinateSystem(QString& name);

// Projects a point into a zone (-1: the zone of the longitude) and writes
// GeodesyState().UtmResult. The return value carries no information.
double ConvertGeoToUtm(double longitude, double latitude, double zone);

// Grid reference text of the point in the selected system, in the zone of
// its longitude (one past +-180 taken back by whole turns first; exactly 180
// is zone 61): "33 E123456 N1234567" for "UTM", "33T VG 23456 34567" otherwise.
QString FormatUtmMgrs(double longitude, double latitude);

// Reads a grid reference typed in the form of the selected system. Returns
// -1 with both outputs set when it is valid, 0 with them unchanged otherwise.
int16_t ParseUtmMgrs(const QString& text, float& longitude, float& latitude);

}  // namespace geodesy
