#pragma once
// Red/cyan stereo pictures of the whole map, and the stereo cursor: a red
// and a cyan square set apart horizontally so that through red/cyan glasses
// the cursor is seen at a depth.
#include <QString>

#include "core/jobsink.h"
#include "pictures/picture.h"
#include "pictures/pictureset.h"
#include "terrain/terrainstate.h"

namespace view3d {

// The separation's range, pixels.
constexpr float kMinStereoSeparation = -10;
constexpr float kMaxStereoSeparation = 30;

// Where the four stereo-cursor marks stand, in picture pixels (left, top of
// each square): 0 the red mark, 1 the cyan mark, 2 the cyan frame around the
// red mark, 3 the red frame around the cyan mark.
struct StereoMarkPlaces {
  float left[4] = {0, 0, 0, 0};
  float top[4] = {0, 0, 0, 0};
};

// What a picture's window shows of the stereo cursor: the marks at their
// places, or none.
struct StereoMarksShown {
  bool shown = false;
  StereoMarkPlaces places;
};

// The cursor, shared by every window for the program run.
struct StereoCursorRecord {
  float x = 0;
  float y = 0;
  float separation = 0;
};
StereoCursorRecord& StereoCursor();

// A stereo picture: its Source begins with "stereo" in any case.
bool IsStereoPicture(const pictures::PictureRecord& picture);
// "Stereo - " and the picture kind's name.
QString StereoPictureSource();

// Moves the cursor (relative: by x, y and the separation change; absolute:
// to x, y, separation unchanged), the separation kept in its range, and
// gives the places of the four marks.
StereoMarkPlaces MoveStereoCursor(StereoCursorRecord& cursor, float x, float y, float separationChange,
                                  bool relative);

// In a stereo picture, moves the cursor and gives its marks there, shown;
// in any other picture the marks are hidden and the cursor stays.
StereoMarksShown PlaceStereoCursor(const pictures::PictureRecord& picture, float x, float y, float separationChange,
                                   bool relative);

// The parallax ratio of the stereo picture: 10 / max(1, |maxx - minx|).
float AnaglyphRatio(const terrain::MapRecord& map);

// Draws the stereo picture of the current map from the set's current
// picture into a new picture of the set (NewViewPicture) with the
// map picture's corners and size (job 12 on the sink); the new picture
// becomes the current one. Without a 2-D map picture (and when the user
// declines to draw one) nothing happens; a stop leaves the new picture
// uncommitted.
void DrawAnaglyph(core::JobSink& sink, pictures::PictureSet& set = pictures::Pictures());

}  // namespace view3d
