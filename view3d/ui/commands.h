#pragma once

namespace core {
class Shell;
}

namespace view3d {

// The main window's 3-D commands: View > flight plays the flight frames.
void RegisterCommands(core::Shell& shell);

}  // namespace view3d
