#pragma once
// What the picture effects ask of the subsystems above them: a new picture
// made by resampling another through both frames (a new picture window and
// the merge). Bound in the composition root; unbound it does nothing.
#include <QString>

#include "core/port.h"
#include "geodesy/transforms.h"

namespace pictures {
class Picture;
}

namespace overlays {

struct EffectPortSet {
  // A new picture window (OpenPicture, empty name, type 2) of the frame's
  // type, corners and size on a white background, with the description
  // `source` when that is not null, laid out; then the source picture
  // merged into it (mode 0, no adjustments, no transparency) and kept
  // without a question.
  core::Port<void(pictures::Picture& source, const geodesy::PictureFrame& frame, const QString& description)>
      OpenMergedPicture{"overlays.OpenMergedPicture"};
};

EffectPortSet& EffectPorts();

}  // namespace overlays
