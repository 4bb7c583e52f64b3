/*
 * Ties menu command names to dialogs over the shell's window: two block in exec(), the monitor
 * stays open beside the program, one at a time.
 */
#include "livepos/ui/commands.h"

#include "core/ui/shell.h"
#include "livepos/liveposstate.h"
#include "livepos/ui/frmAPRS.h"
#include "livepos/ui/frmDebug.h"
#include "livepos/ui/frmGPS.h"

namespace livepos {

void RegisterCommands(core::Shell& shell) {
  // The handlers keep this pointer after the function returns, so the shell must outlive them.
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuGPS"), [s](int) {
    frmGPS dialog(s->Window());
    dialog.exec();
  });
  shell.RegisterCommand(QStringLiteral("mnuAPRS"), [s](int) {
    frmAPRS dialog(s->Window());
    dialog.exec();
  });
  shell.RegisterCommand(QStringLiteral("mnuMonitor"), [s](int) {
    if (LivePosState().MonitorOpen) return;
    // On the heap because show() returns at once; a local would be destroyed as the handler ends.
    auto* monitor = new frmDebug(s->Window());
    monitor->show();
    LivePosState().MonitorOpen = true;
  });
}

}  // namespace livepos
