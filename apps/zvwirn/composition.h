#pragma once
// The planning program's composition root: the one place that knows every
// subsystem. Start-up runs it right after it has created the main window:
// each subsystem, in the order of building (core, geodesy, terrain, ...,
// the main window itself), registers its commands, windows and listeners
// with the shell, and every port a lower subsystem declares is bound here.
namespace mainwindow {
class frmMain;
}

namespace zvwirn {

void ComposeProgram(mainwindow::frmMain& main);

// Each subsystem registers its rows of the program-wide settings table,
// bound to its own state, in start-up's order. Runs before start-up, whose
// first reads (the coordinate system) come before the main window exists.
void RegisterProgramSettings();

}  // namespace zvwirn
