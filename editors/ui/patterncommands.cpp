#include "core/ui/shell.h"
#include "editors/ui/commands.h"
#include "editors/ui/frmSunit.h"
#include "editors/ui/showpatternviewer.h"

namespace editors {

void RegisterPatternViewerCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  // Tools > antenna pattern viewer: free, gain 0, on the file of the last opening; no owner.
  shell.RegisterCommand(QStringLiteral("mnuAntenna"),
                        [](int) { ShowPatternViewer(nullptr, MenuPatternViewRequest(LastPatternViewRequest())); });
  // Options > S-unit, owned by the main window.
  shell.RegisterCommand(QStringLiteral("mnuSunit"), [s](int) {
    frmSunit dialog(s->Window());
    dialog.exec();
  });
}

}  // namespace editors
