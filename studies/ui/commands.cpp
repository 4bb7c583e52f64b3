#include "studies/ui/commands.h"

#include "core/ui/shell.h"
#include "studies/ui/frmBestSites.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"
#include "studies/ui/frmInterference.h"

namespace studies {

void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuCov(0)"), [s](int) { ShowPolarCoverage(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuCov(1)"), [s](int) { ShowCombinedCoverage(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuCov(2)"), [s](int) { ShowInterferenceCoverage(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuCov(5)"), [s](int) { ShowBestSites(s->Window()); });
}

}  // namespace studies
