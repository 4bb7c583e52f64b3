// Every text of the program's windows is shown whole at the program's font:
// the main window on the demo project and every dialog, each page of a
// paged dialog in turn. A text that needs more room than its widget gives,
// a widget past its parent's edge and text-bearing controls laid over each
// other are listed; a cut the windows still have is named in the table of
// known cuts, so a new one fails.
#include <QStackedWidget>
#include <QTabBar>
#include <set>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/makerlib.h"
#include "core/ui/dialogs.h"
#include "core/ui/frmAbout.h"
#include "editors/ui/frmAntenna.h"
#include "editors/ui/frmIcon.h"
#include "editors/ui/frmNet.h"
#include "editors/ui/frmSunit.h"
#include "editors/ui/frmUnit.h"
#include "editors/ui/frmUnitEx.h"
#include "editors/ui/frmUnitTag.h"
#include "geodesy/ui/frmConversion.h"
#include "geodesy/ui/frmCoor.h"
#include "geodesy/ui/frmDMS.h"
#include "livepos/ui/frmAPRS.h"
#include "livepos/ui/frmGPS.h"
#include "mainwindow/ui/frmMenu.h"
#include "network/project.h"
#include "network/ui/frmCSV.h"
#include "network/ui/frmManager.h"
#include "network/ui/frmNewNet.h"
#include "network/ui/frmSaveNet.h"
#include "overlays/ui/frmContour.h"
#include "overlays/ui/frmFlood.h"
#include "overlays/ui/frmRotate.h"
#include "overlays/ui/frmShadow.h"
#include "overlays/ui/frmStrat.h"
#include "pictures/ui/frmColors.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPicPro.h"
#include "pictures/ui/frmPng.h"
#include "radiolink/ui/frmExport.h"
#include "radiolink/ui/frmLink.h"
#include "radiolink/ui/frmReport.h"
#include "route/ui/frmRoute.h"
#include "studies/ui/frmBestSites.h"
#include "studies/ui/frmCoverage.h"
#include "studies/ui/frmFox.h"
#include "studies/ui/frmFresnel.h"
#include "studies/ui/frmHaat.h"
#include "studies/ui/frmHorizon.h"
#include "studies/ui/frmInterference.h"
#include "studies/ui/frmVisual.h"
#include "terrain/ui/frmCity.h"
#include "terrain/ui/frmData.h"
#include "terrain/ui/frmMapPro.h"
#include "terrain/ui/frmPreferences.h"
#include "view3d/ui/frm3Dpic.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"
#include "testsupport/textfit.h"

namespace {

using testsupport::MainWindowTest;
using testsupport::TextCut;

// Cuts the check still reports, each by window/widget and kind. None of these
// is seen cut on screen: the measure places each line by the font's line
// spacing, a pixel or two from where the label draws it.
const std::set<QString> kKnownCuts = {
    // The panels' captions, 15 px high: a descender's fringe one pixel low.
    QStringLiteral("frmLink/QLabel height"),
    // "list of all units" over the membership list, 14 px high.
    QStringLiteral("frmNet/Label7 height"),
    // The map's corners and resolution, sixteen lines laid from the top.
    QStringLiteral("frmMapPro/Label10 height"),
};

// The cuts of the window with each page of each paged control shown in turn.
std::vector<TextCut> CutsOnEveryPage(QWidget* window, const QString& name) {
  std::vector<TextCut> cuts = testsupport::FindCutTexts(window, name);
  std::set<QString> seen;
  for (const TextCut& c : cuts) seen.insert(c.Key());
  auto more = [&] {
    QApplication::processEvents();
    for (TextCut& c : testsupport::FindCutTexts(window, name))
      if (seen.insert(c.Key()).second) cuts.push_back(c);
  };
  for (QStackedWidget* s : window->findChildren<QStackedWidget*>()) {
    if (s->window() != window) continue;
    const int was = s->currentIndex();
    for (int i = 0; i < s->count(); ++i) {
      s->setCurrentIndex(i);
      more();
    }
    s->setCurrentIndex(was);
  }
  QApplication::processEvents();
  return cuts;
}

void ExpectNoNewCuts(const std::vector<TextCut>& cuts, std::set<QString>* metKnown) {
  for (const TextCut& c : cuts) {
    if (kKnownCuts.count(c.Key())) {
      metKnown->insert(c.Key());
      continue;
    }
    ADD_FAILURE() << c.Describe();
  }
}

TEST_F(MainWindowTest, EveryTextOfTheProgramsWindowsIsShownWhole) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  QTemporaryDir project;
  const QString net = zvwirn::testing::CopyDemoProject(project.path());
  zvwirn::testing::OpenMainWindow m;
  m.w.setEnabled(true);
  network::OpenNetworkFile(net);
  QApplication::processEvents();
  std::set<QString> metKnown;
  ExpectNoNewCuts(CutsOnEveryPage(&m.w, QStringLiteral("frmMain")), &metKnown);
  QWidget* owner = &m.w;
  const std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs = {
      {"frmAbout", [&] { return new core::frmAbout(owner); }},
      {"frmAntenna", [&] { return new editors::frmAntenna(owner, network::PatternViewRequest{}); }},
      {"frmIcon", [&] { return new editors::frmIcon(owner); }},
      {"frmNet", [&] { return new editors::frmNet(owner); }},
      {"frmSunit", [&] { return new editors::frmSunit(owner); }},
      {"frmUnit", [&] { return new editors::frmUnit(owner); }},
      {"frmUnitEx", [&] { return new editors::frmUnitEx(owner); }},
      {"frmUnitTag", [&] { return new editors::frmUnitTag(owner); }},
      {"frmConversion", [&] { return new geodesy::frmConversion(owner); }},
      {"frmCoor", [&] { return new geodesy::frmCoor(owner); }},
      {"frmDMS", [&] { return new geodesy::frmDMS(owner); }},
      {"frmAPRS", [&] { return new livepos::frmAPRS(owner); }},
      {"frmGPS", [&] { return new livepos::frmGPS(owner); }},
      {"frmMenu", [&] { return new mainwindow::frmMenu(&m.w); }},
      {"frmCSV", [&] { return new network::frmCSV(owner); }},
      {"frmManager", [&] { return new network::frmManager(owner); }},
      {"frmNewNet", [&] { return new network::frmNewNet(owner); }},
      {"frmSaveNet", [&] { return new network::frmSaveNet(owner, {}); }},
      {"frmContour", [&] { return new overlays::frmContour(owner); }},
      {"frmFlood", [&] { return new overlays::frmFlood(owner); }},
      {"frmRotate", [&] { return new overlays::frmRotate(owner); }},
      {"frmShadow", [&] { return new overlays::frmShadow(owner); }},
      {"frmStrat", [&] { return new overlays::frmStrat(owner); }},
      {"frmColors", [&] { return new pictures::frmColors(owner, 0, 3000); }},
      {"frmKeep", [&] { return new pictures::frmKeep(owner); }},
      {"frmPicPro", [&] { return new pictures::frmPicPro(owner); }},
      {"frmPng", [&] { return new pictures::frmPng(owner); }},
      {"frmExport", [&] { return new radiolink::frmExport(owner, 500); }},
      {"frmLink", [&] { return new radiolink::frmLink(owner); }},
      {"frmReport", [&] { return new radiolink::frmReport(owner); }},
      {"frmRoute", [&] { return new route::frmRoute(owner); }},
      {"frmCoverage", [&] { return new studies::frmCoverage(owner); }},
      {"frmFox", [&] { return new studies::frmFox(owner); }},
      {"frmFresnel", [&] { return new studies::frmFresnel(owner); }},
      {"frmHaat", [&] { return new studies::frmHaat(owner); }},
      {"frmHorizon", [&] { return new studies::frmHorizon(&m.w, owner); }},
      {"frmVisual", [&] { return new studies::frmVisual(owner); }},
      {"frmInterference", [&] { return new studies::frmInterference(owner); }},
      {"frmBestSites", [&] { return new studies::frmBestSites(owner); }},
      {"frmCity", [&] { return new terrain::frmCity(owner); }},
      {"frmData", [&] { return new terrain::frmData(owner); }},
      {"frmMapPro", [&] { return new terrain::frmMapPro(owner); }},
      {"frmPreferences", [&] { return new terrain::frmPreferences(owner); }},
      {"frm3Dpic", [&] { return new view3d::frm3Dpic(owner); }},
  };
  for (const auto& [name, make] : dialogs) {
    SCOPED_TRACE(name);
    std::unique_ptr<QDialog> d(make());
    d->show();
    QApplication::processEvents();
    ExpectNoNewCuts(CutsOnEveryPage(d.get(), QString::fromLatin1(name)), &metKnown);
    d->close();
  }
  // A known cut that is gone is taken out of the table.
  for (const QString& k : kKnownCuts) EXPECT_TRUE(metKnown.count(k)) << "no longer cut: " << k.toStdString();
}

}  // namespace
