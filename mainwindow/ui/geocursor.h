#pragma once
// The status-bar read-out of the geographic cursor. The cursor's position is
// geodesy's state, its grid cell terrain's; the main window's
// SetCursorPosition shows this read-out and tells the cursor listeners.
#include <QString>

#include <cstdint>

namespace mainwindow {

// The status-bar read-out of a position, as the CursLabel bits select:
// 1 latitude and longitude, 2 map reference, 4 grid x and y, 8 elevation
// (and the directly read one when direct reading is on), 16 land cover.
QString CursorReadout(float longitude, float latitude, int16_t flags);

}  // namespace mainwindow
