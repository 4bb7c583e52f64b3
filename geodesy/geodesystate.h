#pragma once
// Program-wide state of the geodesy subsystem: the selected coordinate
// system and its ellipsoid, the last projected point, the tenths-of-a-second
// texts of the last formatted position and the unit conversion kind. (The
// cursor read-out choice and the name of the selected system as saved live
// with the program-wide settings: core::ProgramSettings().)
#include <QString>

#include <cstdint>

namespace geodesy {

struct CoordinateSystemRecord {
  // Zero until a system is selected (ParseUtmMgrs selects "UTM" then).
  double SemiMajorAxis = 0;   // a, metres
  double SemiMinorAxis = 0;   // b, metres
  int16_t RowLetterOffset = 10;  // added to the 100 km row-letter index
  double EastingOffset = 0;   // metres, added to every easting
  double NorthingOffset = 0;  // metres, added to every northing
  // Derived on every selection.
  double E2 = 0;        // first eccentricity squared
  double SecondE2 = 0;  // second eccentricity squared
  double N = 0;         // (a - b) / (a + b)
  double ArcA = 0, ArcB = 0, ArcC = 0, ArcD = 0, ArcE = 0;  // meridian-arc coefficients
};

struct UtmResultRecord {
  int32_t Zone = 0;
  int32_t Easting = 0;   // whole metres
  int32_t Northing = 0;  // whole metres, negative south of the equator
};

struct GeodesyStateRecord {
  // "QRA", "UTM", "MGRS" or the display name of a coordinate-system file.
  QString CoordinateSystemName = QStringLiteral("QRA");
  CoordinateSystemRecord CoordinateSystem;
  UtmResultRecord UtmResult;
  QString LatitudeTenthsText;   // last FormatLatitude, to a tenth of a second
  QString LongitudeTenthsText;  // last FormatLongitude, to a tenth of a second
  int16_t ConversionKind = 0;       // 0 distance, 1 height, 2 angle, 3 attenuation, -1 all
  // The geographic cursor that the picture windows and the grid window move.
  float CursorLongitude = 0;  // degrees east, within -180 to 180
  float CursorLatitude = 0;   // degrees north, as passed
};

GeodesyStateRecord& GeodesyState();

// Keeps a new cursor position, the longitude brought into -180..180.
void KeepCursorPosition(float longitude, float latitude);

// Puts the state back to its start values (tests).
void ResetGeodesyState();

}  // namespace geodesy
