#pragma once
// What the merges ask of the land cover and the network drawing, bound in
// the program's composition root. The merges work on the picture set's
// pictures (imagery/picturetarget.h).
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/port.h"
#include "imagery/mergetarget.h"

namespace imagery {

// An open georeferenced picture other than the target, as the merge
// dialog's list shows it (its file name without folder).
struct MergePictureEntry {
  QString name;
  std::shared_ptr<MergeTarget> picture;
};

struct Ports {
  // Paints the land cover over the active picture (legend position 0 .. 4).
  core::Port<void(int16_t mode, int16_t legendPosition)> MergeLandCover{"imagery.MergeLandCover"};
  // The units and links again over the pictures (the job hid them), as after
  // other drawing when the automatic redraw is on.
  core::Port<void()> RedrawNetwork{"imagery.RedrawNetwork"};
};

Ports& ImageryPorts();

}  // namespace imagery
