#include "updatecheck/ui/commands.h"

#include "core/jobsink.h"
#include "core/ui/shell.h"
#include "updatecheck/updatecheck.h"

namespace updatecheck {

void RegisterCommands(core::Shell& shell) {
  // From the menu every outcome of the check is told.
  shell.RegisterCommand(QStringLiteral("mnuHelpCheck"), [](int) {
    core::JobControlSink sink;
    CheckForUpdate(true, sink);
  });
}

}  // namespace updatecheck
