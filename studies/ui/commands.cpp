#include "studies/ui/commands.h"

#include "core/ui/shell.h"
#include "pictures/pictureset.h"
#include "studies/ui/frmBestSites.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"
#include "studies/ui/frmFox.h"
#include "studies/ui/frmFresnel.h"
#include "studies/ui/frmHaat.h"
#include "studies/ui/frmHorizon.h"
#include "studies/ui/frmInterference.h"
#include "studies/ui/frmVisual.h"

namespace studies {

// The polar (F3) and best-site (F5) dialogs make their pair and net the
// program's study pair and net, which the radio link window's frequency,
// height and system boxes write to. The Tools menu closes the link window
// when it opens; the keys open no menu, so these commands close it first:
// left open, it wrote a frequency typed for its own net into the study's net.
void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuCov(0)"), [s](int) {
    core::CloseToolWindows({core::ToolWindow::Link});
    ShowPolarCoverage(s->Window());
  });
  // The combined coverage (F4) leaves its last cell's path as the program's
  // profile and model record, which the link window's cursor read-out reads:
  // left open, it read its pair's profile from another path. It closes first.
  shell.RegisterCommand(QStringLiteral("mnuCov(1)"), [s](int) {
    core::CloseToolWindows({core::ToolWindow::Link});
    ShowCombinedCoverage(s->Window());
  });
  shell.RegisterCommand(QStringLiteral("mnuCov(3)"), [s](int) {
    // The active child window is the first choice of the source-picture check.
    pictures::PictureSet& set = pictures::Pictures();
    if (pictures::Picture* active = set.Active()) set.SetCurrent(active);
    ShowFresnelCoverage(s->Window());
  });
  shell.RegisterCommand(QStringLiteral("mnuVisualCoverage"), [s](int) { ShowVisualCoverage(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuHorizon"), [s](int) { ShowHorizon(s, s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuHaat"), [s](int) { ShowHaat(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuFox"), [s](int) { ShowBearings(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuCov(2)"), [s](int) { ShowInterferenceCoverage(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuCov(5)"), [s](int) {
    core::CloseToolWindows({core::ToolWindow::Link});
    ShowBestSites(s->Window());
  });
}

}  // namespace studies
