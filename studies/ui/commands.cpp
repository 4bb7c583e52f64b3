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

void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuCov(0)"), [s](int) { ShowPolarCoverage(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuCov(1)"), [s](int) { ShowCombinedCoverage(s->Window()); });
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
  shell.RegisterCommand(QStringLiteral("mnuCov(5)"), [s](int) { ShowBestSites(s->Window()); });
}

}  // namespace studies
