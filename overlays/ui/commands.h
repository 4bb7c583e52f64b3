#pragma once
// The overlays' commands in the main window: range rings (mnuCircle), the
// coordinate and UTM grids (mnuGRll) and the scale bar (mnuPicScale).
namespace core {
class Shell;
}

namespace overlays {

void RegisterCommands(core::Shell& shell);

}  // namespace overlays
