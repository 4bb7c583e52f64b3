#pragma once
// The route tool's command in the main window: Tools > Radio coverage >
// Route (mnuCov element 6, F6).
namespace core {
class Shell;
}

namespace route {

void RegisterCommands(core::Shell& shell);

}  // namespace route
