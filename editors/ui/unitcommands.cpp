#include "core/ui/shell.h"
#include "editors/ui/commands.h"
#include "editors/ui/frmUnit.h"

namespace editors {

// File > unit properties (Ctrl+U): the unit dialog on CurrentUnit. A double
// click on a unit's label opens it also while a study runs; it then comes up
// with the edits that renumber or overwrite units greyed.
void RegisterUnitEditorCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuFileUnit"), [s](int) { ShowUnitDialog(s->Window()); });
  shell.AddJobLockListener([](bool locked) { SetUnitDialogJobLocked(locked); });
}

}  // namespace editors
