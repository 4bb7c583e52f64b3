#pragma once
// The main window's own commands: recent files, exit, the View items it
// shows or hides, and the Window menu's arrangements.
namespace mainwindow {

class frmMain;
void RegisterCommands(frmMain& main);

}  // namespace mainwindow
