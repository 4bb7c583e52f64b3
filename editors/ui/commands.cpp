/*
 * Registers all the editors' menu commands by handing one shell to each dialog family.
 */
#include "editors/ui/commands.h"

namespace editors {

void RegisterCommands(core::Shell& shell) {
  RegisterNetEditorCommands(shell);
  RegisterUnitEditorCommands(shell);
  RegisterPatternViewerCommands(shell);
}

}  // namespace editors
