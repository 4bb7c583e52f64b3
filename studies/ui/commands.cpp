#include "studies/ui/commands.h"

#include "core/ui/shell.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"

namespace studies {

void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuCov(0)"), [s](int) { ShowPolarCoverage(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuCov(1)"), [s](int) { ShowCombinedCoverage(s->Window()); });
}

}  // namespace studies
