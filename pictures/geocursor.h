#pragma once
// The geographic cursor's read-out: the status text of a cursor position as
// the option word CursLabel selects it. The position itself is kept by
// geodesy (CursorLongitude, CursorLatitude), its grid cell by the terrain
// model (CursorGridX, CursorGridY, CursorElevation); the main window's
// SetCursorPosition moves them and the picture windows draw the cross.
#include <QString>

#include <cstdint>

namespace pictures {

// The read-out in its pieces: latitude and longitude (bit 1; empty without
// it) and the rest (map reference, grid x and y, map elevation, direct
// elevation, land cover), so that a window can keep the position's reading
// order apart from the rest.
struct CursorReadoutText {
  QString Latitude, Longitude;
  QString Rest;
  // The whole text: latitude, two blanks, longitude, two blanks, the rest.
  QString Plain() const;
};

// Bits of the option word: 1 latitude and longitude, 2 map reference, 4 grid
// x and y, 8 elevation (and the directly read one when direct reading is
// on), 16 land cover. Off the map grid the text says so and keeps no grid
// part. Reads the terrain model's grids and settings.
CursorReadoutText CursorReadout(float longitude, float latitude, int16_t flags);

// The plain text of a single-precision number (up to seven significant
// digits, no grouping): DecLat and DecLon.
QString SingleText(float value);

// The status label with a signal read-out: the text up to its first " S="
// and, for a non-empty signal, " S=" and the signal.
QString WithSignalReadout(const QString& label, const QString& signal);

}  // namespace pictures
