#include "route/ui/commands.h"

#include "core/ui/shell.h"
#include "route/ui/frmRoute.h"

namespace route {

void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuCov(6)"), [s](int) { ShowRouteWindow(s->Window()); });
}

}  // namespace route
