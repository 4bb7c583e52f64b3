#include "core/ui/shell.h"
#include "editors/ui/commands.h"
#include "editors/ui/frmUnit.h"

namespace editors {

// File > unit properties (Ctrl+U): the unit dialog on CurrentUnit.
void RegisterUnitEditorCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuFileUnit"), [s](int) { ShowUnitDialog(s->Window()); });
}

}  // namespace editors
