#include "core/ui/shell.h"
#include "editors/ui/commands.h"
#include "editors/ui/frmUnit.h"

namespace editors {

// File > unit properties (Ctrl+U): the unit dialog on CurrentUnit. A double
// click on a unit's label opens it also while a study runs; it then comes up
// with the edits that renumber or overwrite units greyed.
// The elevation-grid and radio link windows close first, as they do when the
// File menu opens and when a label's double click opens the dialog: the
// shortcut opens no menu, and the link window, which names its units by
// number, went on showing the names chosen while a sort or a move gave those
// numbers to other units, which it then computed and set heights for.
void RegisterUnitEditorCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuFileUnit"), [s](int) {
    core::CloseToolWindows({core::ToolWindow::Grid, core::ToolWindow::Link});
    ShowUnitDialog(s->Window());
  });
  shell.AddJobLockListener([](bool locked) { SetUnitDialogJobLocked(locked); });
}

}  // namespace editors
