#pragma once
// The merge options: how a source picture is combined with the target (the
// mode, chosen per merge), and the contrast, brightness and white
// transparency that the merge dialog sets before it starts a merge. The
// program-wide values live in core's settings record (MergeContrast,
// MergeBrightness, PngWhiteTrans), where the land-cover painting reads them too.
#include <cstdint>

#include "pictures/warp.h"

namespace imagery {

struct MergeOptions {
  int16_t Mode = 0;          // 0 copy, 1 add (weighted blend), 2 multiply, 3 bitwise and
  float Contrast = 1.0f;     // 0 .. 10 in the dialog
  float Brightness = 1.0f;   // 0 .. 2.5 in the dialog; in add mode twice the source's weight
  bool WhiteIsTransparent = true;
};

// The program-wide options with the given mode.
MergeOptions ProgramMergeOptions(int16_t mode);
// Stores contrast, brightness and white transparency program-wide.
void SetProgramMergeOptions(const MergeOptions& options);

// The warp's options for a merge: interpolated sampling with the contrast and
// brightness, or nearest sampling (where they do not apply); white
// transparency as asked; progress rows reported unless quiet.
pictures::WarpOptions MergeWarpOptions(const MergeOptions& options, bool nearest, bool whiteTransparent, bool quiet);

}  // namespace imagery
