#pragma once
// The planning program's composition root: the one place that knows every
// subsystem. Start-up runs it right after it has created the main window:
// each subsystem, in the order of building (core, geodesy, terrain, ...,
// the main window itself), registers its commands, windows and listeners
// with the shell, and every port a subsystem declares is bound here.
#include <QString>

#include <cstdint>

#include <vector>

namespace mainwindow {
class frmMain;
}
namespace pictures {
class frmPic;
}

namespace zvwirn {

void ComposeProgram(mainwindow::frmMain& main);
// The composition of a program started with a job file: no main window, no
// shell, no commands; only the logic's ports its start-up and the batch
// runner use are bound.
void ComposeBatch();

// Live positions: their commands, the lamps, the start and exit services
// and their share of the main window's timer (bind_livepos.cpp).
void BindLivePositions(mainwindow::frmMain& main);

// The studies' ports over the picture windows (a null main window: dialogs
// without owner and no status label, as the benchmark runs them).
void BindStudyPorts(mainwindow::frmMain* main);
// The combined coverage's picture services, new-network defaults and unit
// renumbering (bind_combined.cpp).
void BindCombinedCoverage();
// The best-site dialog's route drawing (bind_bestsites.cpp).
void BindBestSites();

// The merges: the merge dialog and its command, the land cover.
void BindImagery(mainwindow::frmMain& main);
// The route subsystem: the batch runner of start-up and its window ports (bind_route.cpp).
void BindRoute(mainwindow::frmMain& main);
// The map builder's grey picture through the overlays (bind_overlays.cpp); it needs no main window,
// so the grey command's benchmark binds it as the program does.
void BindOverlayPorts();
// The picture effects' commands and ports (bind_effects.cpp).
void BindPictureEffects(mainwindow::frmMain& main);
// The map objects drawn on picture windows and the object editor's ports (bind_objects.cpp).
void BindObjects();
void BindObjectEditor();

// The 3-D views: marks on 3-D pictures, the view record's defaults.
void BindView3D();

// Each subsystem registers its rows of the program-wide settings table,
// bound to its own state, in start-up's order. Runs before start-up, whose
// first reads (the coordinate system) come before the main window exists.
void RegisterProgramSettings();

// A command (control name) or port (subsystem.name) that no subsystem of this
// build provides yet, and the subsystem that will provide it.
struct NotBuilt {
  const char* name;
  const char* subsystem;
};
// The one list of what the program does not do yet; it shrinks as subsystems land.
const std::vector<NotBuilt>& NotBuiltYet();

// What a composition left undone: every menu item and toolbar command of the
// main window without a registered command and every unbound port, unless it
// stands in the list; and every entry of the list that is in fact provided
// (the list must stay true). Empty when the program is whole.
std::vector<QString> CompositionGaps(const mainwindow::frmMain& main, const std::vector<NotBuilt>& notBuilt);

}  // namespace zvwirn
