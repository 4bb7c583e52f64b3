#pragma once
// Two checks a study makes on its picture before it draws: that the picture
// is the two-dimensional map picture of the current map (CheckSourcePicture2D,
// which offers to draw one), and whether a coloured map picture should first
// be redrawn on a grey background (AskGreyBackground).
#include <QString>

#include <cstdint>

#include "geodesy/transforms.h"
#include "pictures/picture.h"
#include "studies/ports.h"

namespace pictures {
class OverlayWindow;
class Picture;
}

namespace studies {

// The geographic frame of a picture window: its corners and box size.
geodesy::PictureFrame PictureFrameOf(const pictures::OverlayWindow& picture);

// The picture a study on a map is asked over: the picture set's active
// picture when it has a geographic frame, made the current picture; null
// (and the current picture left as it was) otherwise.
pictures::Picture* TakeActiveMapPicture();

// The current picture's selection rectangle (its window's); none without a
// current picture.
SelectionBox CurrentSelection();

// Removes the current picture's signal layer (none: nothing).
void RemoveCurrentSignalLayer();

// The map's frame as the acceptance rule compares it: corner 0 (north-west)
// and corner 2 (south-east), and the last column and row index of the grid.
struct SourceMapFrame {
  float lon0 = 0, lat0 = 0, lon2 = 0, lat2 = 0;
  int32_t lastColumn = -1, lastRow = -1;
  QString worldMapTitle;
};

// A map picture (type 1) with the map's corners within 0.0001 degree, not a
// stereo picture and not the world map, whose box size is within one pixel
// of the grid's last indexes.
bool IsSourcePicture2D(const pictures::PictureRecord& picture, int32_t boxWidth, int32_t boxHeight,
                       const SourceMapFrame& map);

// The current map's frame (the corners recomputed from the map record first).
SourceMapFrame CurrentSourceMapFrame();

// Makes the 2-D map picture of the current map the current picture: the
// picture set's active picture when it passes, else the first open picture
// that does; with none, asks whether to draw one and draws it on Yes.
// False when there is none in the end (then there is no current picture).
bool CheckSourcePicture2D();

// Says that no map picture is open and a map should first be opened or
// drawn (the refusal of a study that has no map to work on).
void SayNoMapPicture();

// Over the blank grid that stands in for a project's map that could not be
// loaded a study would compute over ground at 0 m and draw that as a
// result: true, and said as with no map picture, when the terrain the study
// reads is that grid. readsElevationFiles: the study's profiles come from
// the elevation files while the program reads those instead of the grid.
bool RefuseStudyOverNoTerrain(bool readsElevationFiles);

// Offers to redraw a coloured map picture on grey before a study draws on it
// (not for grey or white pictures, nor once the user asked not to be asked).
// False when the redraw asked for did not come to its end (the user stopped
// it, or the map could not be drawn, which it said): the study then does
// not begin, where it ran whole after a Stop pressed during the redraw.
bool AskGreyBackground();

}  // namespace studies
