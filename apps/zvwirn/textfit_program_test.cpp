// Every text of the program's windows is shown whole at the program's font:
// the main window on the demo project and every dialog, each page of a
// paged dialog in turn. A text that needs more room than its widget gives,
// a widget past its parent's edge and text-bearing controls laid over each
// other are listed; a cut the windows still have is named in the table of
// known cuts, so a new one fails.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "apps/zvwirn/everydialog.h"
#include "apps/zvwirn/programtest.h"
#include "core/makerlib.h"
#include "core/ui/dialogs.h"
#include "core/ui/frmAbout.h"
#include "core/ui/frmSplash.h"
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
#include "imagery/picturetarget.h"
#include "imagery/ui/frmMerge.h"
#include "livepos/ui/frmAPRS.h"
#include "livepos/ui/frmDebug.h"
#include "livepos/ui/frmGPS.h"
#include "mainwindow/ui/frmMenu.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "network/ui/frmCSV.h"
#include "network/ui/frmManager.h"
#include "network/ui/frmNewNet.h"
#include "network/ui/frmSaveNet.h"
#include "overlays/ui/frmCircle.h"
#include "overlays/ui/frmContour.h"
#include "overlays/ui/frmDrawGrid.h"
#include "overlays/ui/frmFlood.h"
#include "overlays/ui/frmObject.h"
#include "overlays/ui/frmRotate.h"
#include "overlays/ui/frmScale.h"
#include "overlays/ui/frmShadow.h"
#include "overlays/ui/frmStrat.h"
#include "pictures/picturegeoreference.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmColors.h"
#include "pictures/ui/frmCustom.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/frmPicOverlays.h"
#include "pictures/ui/frmPicPro.h"
#include "pictures/ui/frmPng.h"
#include "pictures/ui/frmPrint.h"
#include "radiolink/ui/frmExport.h"
#include "radiolink/ui/frmLink.h"
#include "radiolink/ui/frmReport.h"
#include "route/ui/frmRoute.h"
#include "studies/ui/frmBestSites.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"
#include "studies/ui/frmFox.h"
#include "studies/ui/frmFresnel.h"
#include "studies/ui/frmHaat.h"
#include "studies/ui/frmHorizon.h"
#include "studies/ui/frmInterference.h"
#include "studies/ui/frmVisual.h"
#include "terrain/ui/frmCity.h"
#include "terrain/ui/frmData.h"
#include "terrain/ui/frmGrid.h"
#include "terrain/ui/frmMapPro.h"
#include "terrain/ui/frmPreferences.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"
#include "testsupport/textfit.h"
#include "view3d/ui/frm3Dpic.h"
#include "view3d/ui/frmAnimate.h"

namespace {

using testsupport::MainWindowTest;
using testsupport::TextCut;

// Cuts the windows still have, each by window/widget and kind, with why it
// is left; a cut that is mended is taken out (the test says so).
const std::set<QString> kKnownCuts = {};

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

// The check finds what it looks for: in a small right-to-left window, a
// label, a check box and a combo box item too narrow for their texts, a
// label too low for its line, a button past its parent's edge and two
// labels laid over each other; texts with room, a word-wrapped label high
// enough for its lines and a hidden label are not listed.
TEST(TextFit, ListsEachKindOfCutAndNothingThatFits) {
  QWidget window;
  window.setObjectName(QStringLiteral("win"));
  window.setLayoutDirection(Qt::RightToLeft);
  window.resize(400, 300);
  const QString persian =
      QStringLiteral("\u0641\u0627\u0635\u0644\u0647 \u0628\u06CC\u0646 \u062F\u0648 \u0648\u0627\u062D\u062F");
  auto label = [&](const char* name, const QString& text, QRect at) {
    auto* l = new QLabel(text, &window);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(at);
    return l;
  };
  const int need = QFontMetrics(window.font()).horizontalAdvance(persian);
  label("narrow", persian, QRect(300, 0, need / 2, 20));
  label("wide", persian, QRect(0, 0, need + 20, 20));
  label("low", persian, QRect(0, 30, need + 20, 6));
  label("hidden", persian, QRect(0, 60, 5, 20))->hide();
  QLabel* wrapped = label("wrapped", persian + QLatin1Char(' ') + persian, QRect(0, 90, need + 10, 60));
  wrapped->setWordWrap(true);
  auto* check = new QCheckBox(persian, &window);
  check->setObjectName(QStringLiteral("check"));
  check->setGeometry(0, 160, need / 2 + 20, 20);
  auto* combo = new QComboBox(&window);
  combo->setObjectName(QStringLiteral("combo"));
  combo->addItems({QStringLiteral("a"), persian + persian});
  combo->setGeometry(0, 190, need / 2 + 40, 24);
  auto* edge = new QPushButton(QStringLiteral("OK"), &window);
  edge->setObjectName(QStringLiteral("edge"));
  edge->setGeometry(360, 270, 80, 24);
  label("under", QStringLiteral("A"), QRect(200, 230, 40, 20));
  label("over", QStringLiteral("B"), QRect(220, 235, 40, 20));
  window.show();
  QApplication::processEvents();
  std::set<QString> found;
  for (const TextCut& c : testsupport::FindCutTexts(&window)) found.insert(c.Key());
  const std::set<QString> expected = {
      QStringLiteral("win/narrow width"),     QStringLiteral("win/low height"),
      QStringLiteral("win/check width"),      QStringLiteral("win/combo item 1 width"),
      QStringLiteral("win/edge parent edge"), QStringLiteral("win/over overlaps under"),
  };
  EXPECT_EQ(found, expected);
}

TEST_F(MainWindowTest, EveryTextOfTheProgramsWindowsIsShownWhole) {
  zvwirn::testing::DemoInMainWindow demo(true);
  zvwirn::testing::OpenMainWindow& m = demo.m;
  QApplication::processEvents();
  std::set<QString> metKnown;
  ExpectNoNewCuts(CutsOnEveryPage(&m.w, QStringLiteral("frmMain")), &metKnown);
  QWidget* owner = &m.w;
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* map = pictures::PictureWindows().front();
  pictures::frmPicOverlays mapOverlays(*map);
  std::unique_ptr<pictures::PictureGeoreference> georeference =
      pictures::GeoreferenceOf(map->Pic(), pictures::Pictures());
  std::vector<std::pair<const char*, std::function<QWidget*()>>> dialogs;
  for (auto& [name, make] : zvwirn::testing::EveryDialog(&m.w, owner)) dialogs.emplace_back(name, make);
  const std::vector<std::pair<const char*, std::function<QWidget*()>>> more = {
      {"frmAnimate", [&] { return new view3d::frmAnimate(owner); }},
      {"frmCircle", [&] { return new overlays::frmCircle(owner); }},
      {"frmCombine", [&] { return new studies::frmCombine(owner); }},
      {"frmDebug", [&] { return new livepos::frmDebug(owner); }},
      {"frmDrawGrid", [&] { return new overlays::frmDrawGrid(owner); }},
      {"frmGrid", [&] { return new terrain::frmGrid(owner); }},
      {"frmObject", [&] { return new overlays::frmObject(owner); }},
      {"frmSplash", [&] { return new core::frmSplash(owner); }},
      {"frmScale", [&] { return new overlays::frmScale(owner, &mapOverlays); }},
      {"frmCustom", [&] { return new pictures::frmCustom(owner, map, georeference.get()); }},
      {"frmMerge",
       [&] {
         const std::shared_ptr<imagery::MergeTarget> target = imagery::ActivePictureTarget();
         return new imagery::frmMerge(owner, target, imagery::OtherGeoreferencedPictures(*target));
       }},
      {"frmPrint",
       [&] {
         auto* d = new pictures::frmPrint(owner, map);
         d->Form_Load();  // as its opener does before showing it
         return d;
       }},
  };
  dialogs.insert(dialogs.end(), more.begin(), more.end());
  for (const auto& [name, make] : dialogs) {
    SCOPED_TRACE(name);
    std::unique_ptr<QWidget> d(make());
    d->show();
    QApplication::processEvents();
    ExpectNoNewCuts(CutsOnEveryPage(d.get(), QString::fromLatin1(name)), &metKnown);
    d->close();
  }
  // The unit dialog on each of the demo's units (its position line and icon
  // text change with the unit).
  network::NetworkStateRecord& state = network::NetworkState();
  const int16_t current = state.CurrentUnit;
  for (int16_t k = 1; k <= state.UnitCount; ++k) {
    SCOPED_TRACE(k);
    state.CurrentUnit = k;
    editors::frmUnit d(owner);
    d.show();
    QApplication::processEvents();
    ExpectNoNewCuts(CutsOnEveryPage(&d, QStringLiteral("frmUnit")), &metKnown);
  }
  state.CurrentUnit = current;
  // The link window as F2 opens it over the map, its panels filled with the
  // link's values.
  m.w.Item(QStringLiteral("mnuRadioLink"))->trigger();
  QApplication::processEvents();
  QPointer<radiolink::frmLink> link = radiolink::LinkWindow();
  ASSERT_NE(link, nullptr);
  ExpectNoNewCuts(CutsOnEveryPage(link, QStringLiteral("frmLink (F2)")), &metKnown);
  // The main window again, with its picture windows and the link's.
  ExpectNoNewCuts(CutsOnEveryPage(&m.w, QStringLiteral("frmMain")), &metKnown);
  // A known cut that is gone is taken out of the table.
  for (const QString& k : kKnownCuts) EXPECT_TRUE(metKnown.count(k)) << "no longer cut: " << k.toStdString();
}

}  // namespace
