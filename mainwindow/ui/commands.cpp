/*
 * Binds menu control names to the main window's click handlers. A menu item or toolbar button
 * passes its name to RunCommand, which looks up the handler stored here and calls it with the
 * item's index. A name that differs from the menu table's finds no handler, and the item silently
 * does nothing. Registering a name again replaces its handler.
 */
#include "mainwindow/ui/commands.h"

#include "mainwindow/ui/frmMain.h"

namespace mainwindow {

void RegisterCommands(frmMain& main) {
  // The handlers are stored in the window itself, so the captured pointer stays valid as long as
  // they do.
  frmMain* w = &main;
  // One entry serves the eight recent files: no element has its own handler, so RunCommand falls
  // back to the bare name.
  w->RegisterCommand(QStringLiteral("mnuFileMRU"), [w](int index) { w->mnuFileMRU_Click(index); });
  w->RegisterCommand(QStringLiteral("mnuFileExit"), [w](int) { w->mnuFileExit_Click(); });
  w->RegisterCommand(QStringLiteral("mnuViewToolbar"), [w](int) { w->mnuViewToolbar_Click(); });
  w->RegisterCommand(QStringLiteral("mnuViewStatusBar"), [w](int) { w->mnuViewStatusBar_Click(); });
  w->RegisterCommand(QStringLiteral("mnuViewAutoRedraw"), [w](int) { w->mnuViewAutoRedraw_Click(); });
  w->RegisterCommand(QStringLiteral("mnuMouseCoor"), [w](int) { w->mnuMouseCoor_Click(); });
  w->RegisterCommand(QStringLiteral("mnuWindowCascade"), [w](int) { w->mnuWindowCascade_Click(); });
  w->RegisterCommand(QStringLiteral("mnuWindowTileHorizontal"), [w](int) { w->mnuWindowTileHorizontal_Click(); });
  w->RegisterCommand(QStringLiteral("mnuWindowTileVertical"), [w](int) { w->mnuWindowTileVertical_Click(); });
  w->RegisterCommand(QStringLiteral("mnuWindowArrangeIcons"), [w](int) { w->mnuWindowArrangeIcons_Click(); });
  w->RegisterCommand(QStringLiteral("mnuTool"), [w](int) { w->mnuTool_Click(); });
  w->RegisterCommand(QStringLiteral("mnuFitMapUnits"), [w](int) { w->mnuFitMapUnits_Click(); });
  w->RegisterCommand(QStringLiteral("mnuLanguage"), [w](int index) { w->mnuLanguage_Click(index); });
  w->RegisterCommand(QStringLiteral("mnuHelpContents"), [w](int) { w->mnuHelpContents_Click(); });
  w->RegisterCommand(QStringLiteral("mnuHelpSearch"), [w](int) { w->mnuHelpSearch_Click(); });
  w->RegisterCommand(QStringLiteral("mnuDonate"), [w](int) { w->mnuDonate_Click(); });
}

}  // namespace mainwindow
