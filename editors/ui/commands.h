#pragma once
// The editors' menu commands: the network and unit dialogs, the antenna
// pattern viewer and the S-meter scale. Each dialog family registers its own
// commands from its own file.
namespace core {
class Shell;
}

namespace editors {

void RegisterCommands(core::Shell& shell);

// The network properties dialog (netcommands.cpp).
void RegisterNetEditorCommands(core::Shell& shell);
// The unit properties dialog (unitcommands.cpp).
void RegisterUnitEditorCommands(core::Shell& shell);
// The antenna pattern viewer and the S-meter scale (patterncommands.cpp).
void RegisterPatternViewerCommands(core::Shell& shell);

}  // namespace editors
