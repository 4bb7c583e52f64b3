#pragma once
// Geodesy's commands in the main window: the coordinate format dialog and the
// unit-conversion tool. Geodesy keeps the geographic cursor's position.
namespace core {
class Shell;
}

namespace geodesy {

void RegisterCommands(core::Shell& shell);

}  // namespace geodesy
