/*
 * Ties a shell command to a modal about window.
 */
#include "core/ui/commands.h"

#include "core/ui/frmAbout.h"
#include "core/ui/shell.h"

namespace core {

void RegisterCommands(Shell& shell) {
  Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuHelpAbout"), [s](int) {
    // The owner is looked up when the command runs, not at registration.
    frmAbout about(s->Window());
    about.exec();
  });
}

}  // namespace core
