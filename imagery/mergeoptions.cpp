/*
 * Carries merge settings between core's program-wide record, MergeOptions and the options a warp
 * takes. The mode is not stored there: the caller supplies it on each read, and a write drops it.
 */
#include "imagery/mergeoptions.h"

#include "core/programsettings.h"

namespace imagery {

MergeOptions ProgramMergeOptions(int16_t mode) {
  const core::ProgramSettingsRecord& s = core::ProgramSettings();
  MergeOptions o;
  o.Mode = mode;
  o.Contrast = s.MergeContrast;
  o.Brightness = s.MergeBrightness;
  o.WhiteIsTransparent = s.PngWhiteTrans != 0;
  return o;
}

void SetProgramMergeOptions(const MergeOptions& options) {
  core::ProgramSettingsRecord& s = core::ProgramSettings();
  s.MergeContrast = options.Contrast;
  s.MergeBrightness = options.Brightness;
  // Written as -1 or 0, while reading takes any nonzero value as true.
  s.PngWhiteTrans = options.WhiteIsTransparent ? -1 : 0;
}

pictures::WarpOptions MergeWarpOptions(const MergeOptions& options, bool nearest, bool whiteTransparent, bool quiet) {
  pictures::WarpOptions w;
  w.mode = options.Mode;
  w.contrast = options.Contrast;
  w.level = options.Brightness;
  w.nearest = nearest;
  // Comes from the argument; options.WhiteIsTransparent is not consulted here.
  w.skipWhite = whiteTransparent;
  w.quiet = quiet;
  return w;
}

}  // namespace imagery
