#pragma once
// What the picture effects ask of the picture windows beyond the overlays'
// ports: the focus, a new frame for a picture, and a new picture made by
// resampling another through both frames. Bound in the composition root;
// unbound they do nothing.
#include <QString>

#include "core/port.h"
#include "geodesy/transforms.h"

namespace pictures {
class OverlayWindow;
}

namespace overlays {

struct EffectPortSet {
  core::Port<void(pictures::OverlayWindow* window)> FocusPicture{"overlays.FocusPicture"};
  // Sets the window's Pictype and corners from the frame (its size stays).
  core::Port<void(pictures::OverlayWindow* window, const geodesy::PictureFrame& frame)> SetPictureFrame{
      "overlays.SetPictureFrame"};
  // A new picture window (OpenPicture, empty name, type 2) of the frame's
  // type, corners and size on a white background, with the description
  // `source` when that is not null, laid out; then the source picture
  // merged into it (mode 0, no adjustments, no transparency) and kept
  // without a question.
  core::Port<void(pictures::OverlayWindow* source, const geodesy::PictureFrame& frame, const QString& description)>
      OpenMergedPicture{"overlays.OpenMergedPicture"};
};

EffectPortSet& EffectPorts();

}  // namespace overlays
