/*
 * Ties six menu command names to the effects: four handlers open an effect's window over the
 * shell's main window, and two start their effect directly.
 */
#include "overlays/ui/effectcommands.h"

#include "core/ui/shell.h"
#include "overlays/ui/frmContour.h"
#include "overlays/reframe.h"
#include "overlays/ui/frmFlood.h"
#include "overlays/ui/frmRotate.h"
#include "overlays/ui/frmShadow.h"

namespace overlays {

void RegisterEffectCommands(core::Shell& shell) {
  // Handlers copy this pointer and ask for the window only when invoked, so the shell must outlive
  // them.
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuFlood"), [s](int) { ShowFlood(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuContour"), [s](int) { ShowContours(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuShadow"), [s](int) { ShowShadow(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuRot"), [s](int) { ShowRotate(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuProject"), [](int) { RectifyPicture(); });
  shell.RegisterCommand(QStringLiteral("mnuOrtho"), [](int) { CorrectPicture(); });
}

}  // namespace overlays
