#pragma once
// The stereo cursor of a red/cyan stereo picture: a red and a cyan square
// set apart horizontally so that through red/cyan glasses the cursor is seen
// at a depth. Picture windows move it with the pointer and the keypad's
// plus and minus; the marks are drawn over the picture (ui/stereomarks.h).
#include "pictures/picture.h"

namespace pictures {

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
bool IsStereoPicture(const PictureRecord& picture);

// Moves the cursor (relative: by x, y and the separation change; absolute:
// to x, y, separation unchanged), the separation kept in its range, and
// gives the places of the four marks.
StereoMarkPlaces MoveStereoCursor(StereoCursorRecord& cursor, float x, float y, float separationChange,
                                  bool relative);

// In a stereo picture, moves the cursor and gives its marks there, shown;
// in any other picture the marks are hidden and the cursor stays.
StereoMarksShown PlaceStereoCursor(const PictureRecord& picture, float x, float y, float separationChange,
                                   bool relative);

}  // namespace pictures
