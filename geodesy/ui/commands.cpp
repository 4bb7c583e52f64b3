/*
 * Hands the shell callbacks for two menu commands and the cursor position; each command asks for
 * the parent window only when it runs.
 */
#include "geodesy/ui/commands.h"

#include "core/ui/shell.h"
#include "geodesy/geodesystate.h"
#include "geodesy/ui/frmConversion.h"
#include "geodesy/ui/frmCoor.h"

namespace geodesy {

void RegisterCommands(core::Shell& shell) {
  // The command callbacks copy this pointer, so the shell must outlive them.
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuCoor"), [s](int) {
    frmCoor dialog(s->Window());
    dialog.exec();
  });
  shell.RegisterCommand(QStringLiteral("mnuMetric"), [s](int) { ShowConversionToolFromMenu(s->Window()); });
  shell.AddCursorListener([](float longitude, float latitude, bool) { KeepCursorPosition(longitude, latitude); });
}

}  // namespace geodesy
