#pragma once
// The map pictures' commands in the main window: picture properties
// (mnuFilePic), the world map (mnuViewWorld) and its swap (mnuSwapWmap); and
// what the picture windows ask of the main window, bound to the shell.
namespace core {
class Shell;
}

namespace pictures {

void RegisterCommands(core::Shell& shell);
// The window acts of pictures (pictures/windowacts.h) over the picture
// windows, and the set's current and active picture kept as the windows'.
void BindWindowActs(core::Shell& shell);

}  // namespace pictures
