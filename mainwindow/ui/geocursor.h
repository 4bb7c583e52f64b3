#pragma once
// The program's one geographic cursor, as far as the main window can keep it
// without picture windows: its position and grid cell, the read-out in the
// status bar and the elevation grid window. The cross-hairs of picture
// windows, the magnifier picture and scrolling pictures to the cursor belong
// to the picture windows; until they exist those steps are left out here.
#include <QString>

#include <cstdint>

namespace mainwindow {

struct CursorStateRecord {
  float CursorLongitude = 0;  // degrees east, within -180 to 180
  float CursorLatitude = 0;   // degrees north, as passed
  int32_t CursorGridX = 0;    // whole grid cell of the last position on the grid
  int32_t CursorGridY = 0;
  float CursorElevation = 0;  // elevation of that cell
};
CursorStateRecord& CursorState();

// The status-bar read-out of a position, as the CursLabel bits select:
// 1 latitude and longitude, 2 map reference, 4 grid x and y, 8 elevation
// (and the directly read one when direct reading is on), 16 land cover.
// Updates the grid cell of CursorState when the position lies on the grid;
// cellX and cellY (when given) receive the position's cell, also off the grid.
QString CursorReadout(float longitude, float latitude, int16_t flags, int32_t* cellX = nullptr,
                      int32_t* cellY = nullptr);

// Moves the cursor: nothing while a job runs; otherwise the read-out goes to
// the main window's status label, the position is kept (longitude brought
// into -180..180) and, while View > elevation and grid is ticked, the
// elevation grid window shows the cells around it. `scroll` asks the picture
// windows to centre the cursor; there are none yet.
void SetCursorPosition(float longitude, float latitude, bool scroll);

}  // namespace mainwindow
