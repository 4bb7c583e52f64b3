#include "studies/ui/commands.h"

#include "core/ui/shell.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"

namespace studies {

void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuCov"), [s](int index) {
    // The other studies of this menu are not built yet.
    if (index == 0) ShowPolarCoverage(s->Window());
    if (index == 1) ShowCombinedCoverage(s->Window());
  });
}

}  // namespace studies
