#pragma once
// Position texts: the grid reference of the selected system (a Maidenhead
// locator for "QRA"), degrees-minutes-seconds with compass words, azimuths,
// and the reading of a typed locator.
#include <QString>

#include <cstdint>

namespace geodesy {

// Index of a compass word in core::TextState().CompassWords.
enum CompassWord { kSouth = 0, kNorth = 1, kEast = 2, kWest = 3 };

// Grid reference of the point: the 6-character locator when the system is
// "QRA", otherwise FormatUtmMgrs.
QString FormatMapReference(float longitude, float latitude);

// The texts use the program's DegreeSign and CompassWords (core::TextState()).
// Degrees, minutes and whole seconds with the north or south word, e.g.
// 12<deg>30'00"<south>. Also sets GeodesyState().LatitudeTenthsText.
QString FormatLatitude(float latitude);

// The same for a longitude (three-digit degrees, east or west word). Also
// sets GeodesyState().LongitudeTenthsText. Empty for a longitude whose count
// of seconds does not fit 32 bits.
QString FormatLongitude(float longitude);

// The angle brought into [0, 360) with two decimals and the degree sign.
QString FormatAzimuth(double angle);

// A position split to a tenth of an arc second, as the tenths texts hold it.
struct DmsTenths {
  bool valid = false;     // false when the count of tenths does not fit 32 bits
  bool negative = false;  // south or west
  int32_t degrees = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
  int32_t tenths = 0;
};

// Latitude clamped to +-90 / longitude wrapped into [-180, 180) and split to
// tenths of a second (halves to even).
DmsTenths LatitudeToDmsTenths(float latitude);
DmsTenths LongitudeToDmsTenths(float longitude);

// A whole number with at least the given count of digits ("00" pattern),
// "-" in front of a negative one.
QString PaddedNumber(int64_t value, int digits);

// Centre of the locator's 5' x 2.5' subsquare. Any text gives a position:
// letters and digits are clamped into range, missing ones count as 0.
void ParseLocator(const QString& text, float& longitude, float& latitude);

}  // namespace geodesy
