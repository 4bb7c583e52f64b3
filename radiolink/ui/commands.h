#pragma once
// The radio links' commands in the main window's menus.
namespace core {
class Shell;
}

namespace radiolink {

// View > show network (all, units, lines) and View > hide network.
void RegisterCommands(core::Shell& shell);

}  // namespace radiolink
