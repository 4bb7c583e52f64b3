#include "route/ui/commands.h"

#include "core/ui/shell.h"
#include "route/ui/frmRoute.h"

namespace route {

// The route window (F6) makes its central and mobile units and net the
// program's study pair and net, which the radio link window's frequency,
// height and system boxes write to. The Tools menu closes the link window when
// it opens; the key opens no menu, so the command closes it first.
void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuCov(6)"), [s](int) {
    core::CloseToolWindows({core::ToolWindow::Link});
    ShowRouteWindow(s->Window());
  });
}

}  // namespace route
