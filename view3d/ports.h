#pragma once
// What the 3-D views ask of the picture windows, bound in the program's
// composition root: only what a window does (opening one, laying it out
// around a new size, the stereo-cursor marks over it). The pictures
// themselves are the picture set's (pictures::Pictures()). Unbound, a port
// does nothing and answers its result's default, so the 3-D logic and its
// tests run on their own.
#include <QString>

#include <cstdint>

#include "core/port.h"
#include "pictures/picture.h"

namespace pictures {
class Picture;
}

namespace view3d {

// Where the four stereo-cursor marks stand, in picture pixels (left, top of
// each square): 0 the red mark, 1 the cyan mark, 2 the cyan frame around the
// red mark, 3 the red frame around the cyan mark.
struct StereoMarkPlaces {
  float left[4] = {0, 0, 0, 0};
  float top[4] = {0, 0, 0, 0};
};

struct Ports {
  // A new picture window of the type whose image is width x height pixels,
  // with the caption (none when empty), laid out in the main window; its
  // picture in the set, or null when none could be made.
  core::Port<pictures::Picture*(int16_t pictype, int32_t width, int32_t height, const QString& caption)>
      NewPictureWindow{
      "view3d.NewPictureWindow"};
  // The picture's window shows its image at width x height, laid out again
  // (the image keeps what it showed within the new size); the job's state
  // is left as it was.
  core::Port<void(pictures::Picture& picture, int32_t width, int32_t height)> SetPictureSize{
      "view3d.SetPictureSize"};
  // Shows the four stereo-cursor marks at the places, or hides them.
  core::Port<void(pictures::PictureRecord& picture, bool shown, const StereoMarkPlaces& places)> ShowStereoMarks{
      "view3d.ShowStereoMarks"};
};

Ports& View3DPorts();

}  // namespace view3d
