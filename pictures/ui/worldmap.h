#pragma once
// The world map: a picture window of the whole earth (frame 180 W to 180 E,
// 90 N to 90 S) in which the user can point at any place. Either the
// built-in picture or the world-map file of the program folder (wmap.bmp,
// else wmap.jpg), as WmapMode says; at most one world-map window is open.
#include <QString>

namespace pictures {

class frmPic;

// Opens the world-map window, brings it forward (restored when minimised) or,
// with swap, replaces it by the other world map.
void ShowWorldMap(bool swap);

// The world-map window, or null.
frmPic* FindWorldMapWindow();

// The world-map file of the program folder ("" when there is none).
QString WorldMapFile();

}  // namespace pictures
