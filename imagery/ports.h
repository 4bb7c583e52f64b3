#pragma once
// What the merges ask of the picture windows and of the land cover, bound in
// the program's composition root.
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
  // The main window's active picture window (null when none).
  core::Port<std::shared_ptr<MergeTarget>()> ActiveMergeTarget{"imagery.ActiveMergeTarget"};
  // The other picture windows of type 1 or 2, in the order they were opened.
  core::Port<std::vector<MergePictureEntry>(const MergeTarget& target)> OtherMergePictures{
      "imagery.OtherMergePictures"};
  // Paints the land cover over the active picture (legend position 0 .. 4).
  core::Port<void(int16_t mode, int16_t legendPosition)> MergeLandCover{"imagery.MergeLandCover"};
  // The units and links again over the pictures (the job hid them), as after
  // other drawing when the automatic redraw is on.
  core::Port<void()> RedrawNetwork{"imagery.RedrawNetwork"};
};

Ports& ImageryPorts();

}  // namespace imagery
