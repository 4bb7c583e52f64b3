// The unit dialog in the whole program, on a copy of the demo project: a
// free unit named, placed at the cursor on a hill and given a mast icon;
// OK draws it on the map picture; saved and opened again it is there, and a
// double-click on its label opens the dialog on it; a sort keeps links and
// aims on the same stations. With ZV_KEEP_UNIT_SHOTS set to a folder the
// dialog and the map picture are kept there as PNG files.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "apps/zvwirn/composition.h"
#include "apps/zvwirn/programtest.h"
#include "core/jobs.h"
#include "editors/ui/frmUnit.h"
#include "editors/ui/unitports.h"
#include "livepos/aprsclient.h"
#include "livepos/liveposstate.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "network/unitvalues.h"
#include "pictures/ui/frmPic.h"
#include "radiolink/ui/frmLink.h"
#include "studies/studystate.h"
#include "testsupport/mainwindowtest.h"

namespace {

using zvwirn::testing::CopyDemoProject;
using zvwirn::testing::OnModalDialog;

// A double click on a unit's label in a picture opens the unit dialog on it;
// `inDialog` runs in the dialog.
void OpenUnitDialogFromItsLabel(pictures::frmPic* picture, int unit,
                                std::function<void(editors::frmUnit&)> inDialog) {
  OnModalDialog<editors::frmUnit>(std::move(inDialog));
  picture->Label4_MouseDown(unit, 1, 0, 1, 1);
  picture->Label4_DblClick(unit);
}
using zvwirn::testing::OpenMainWindow;
using zvwirn::testing::UnitNamed;

using testsupport::MainWindowTest;

void Keep(QWidget* w, const char* name) {
  if (!qEnvironmentVariableIsSet("ZV_KEEP_UNIT_SHOTS")) return;
  w->grab().save(QDir(qEnvironmentVariable("ZV_KEEP_UNIT_SHOTS")).filePath(QString::fromLatin1(name)));
}

TEST_F(MainWindowTest, UnitDialogPlacesANewStationOnTheDemoMap) {
  QTemporaryDir project;
  const QString net = CopyDemoProject(project.path());
  OpenMainWindow m;
  m.w.setEnabled(true);
  network::OpenNetworkFile(net);
  network::NetworkStateRecord& s = network::NetworkState();
  ASSERT_EQ(s.UnitCount, 12);
  ASSERT_FALSE(network::IsUnitPlaced(s, 10));
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();

  // A hill south of the lake.
  const float lon = 9.62f, lat = 47.33f;
  m.w.SetCursorPosition(lon, lat, false);
  bool shown = false;
  OnModalDialog<editors::frmUnit>([&](editors::frmUnit& d) {
    shown = true;
    d.List1->setCurrentRow(9, QItemSelectionModel::ClearAndSelect);  // unit 10, not placed
    d.Text1->setText(QStringLiteral("Hill mast"));
    d.Command5->click();
    EXPECT_FALSE(d.Label2->text().isEmpty());
    EXPECT_NE(d.Text2->text(), QStringLiteral("0"));
    d.HScroll1->setValue(2);  // a green mast
    d.Option1[1]->setChecked(true);
    Keep(&d, "unit-dialog.png");
    d.Command2->click();
  });
  m.w.Item(QStringLiteral("mnuFileUnit"))->trigger();
  ASSERT_TRUE(shown);
  const network::UnitRecord& u = s.Units[10];
  EXPECT_EQ(u.Name.trimmed(), QStringLiteral("Hill mast"));
  EXPECT_FLOAT_EQ(u.Longitude, lon);
  EXPECT_FLOAT_EQ(u.Latitude, lat);
  EXPECT_GT(u.Elevation, 400);  // ground from the map, above the lake
  EXPECT_EQ(network::GetUnitIcon(s, 10), 2);
  EXPECT_EQ(s.NetworkChanged, -1);
  ASSERT_GT(picture->Label4.size(), size_t(10));
  EXPECT_TRUE(picture->Label4[10]->isVisible());
  EXPECT_EQ(picture->Label4[10]->text(), QStringLiteral("Hill mast"));
  m.w.SetCursorPosition(lon, lat, true);  // the picture scrolled to the new unit
  Keep(picture, "map-with-unit.png");

  // Saved and opened again, it is there; a double-click on its label opens the dialog on it.
  network::SaveNetworkFile(net);
  network::OpenNetworkFile(net);
  ASSERT_EQ(s.Units[10].Name.trimmed(), QStringLiteral("Hill mast"));
  picture = pictures::PictureWindows().front();
  s.CurrentUnit = 1;
  QString opened;
  OnModalDialog<editors::frmUnit>([&](editors::frmUnit& d) {
    opened = d.Text1->text();
    d.reject();
  });
  picture->LastMouseCode = 10;
  picture->Label4_DblClick(10);
  EXPECT_EQ(opened, QStringLiteral("Hill mast"));
  EXPECT_EQ(s.CurrentUnit, 10);

  // Sort: alphabetical, and every aim still names the same station.
  const int pfaender = UnitNamed(QStringLiteral("Pfaender"));
  std::vector<std::pair<QString, QString>> aims;  // (aiming unit, aimed-at unit) by name
  for (int n = 1; n <= s.NetCount; ++n)
    for (int k = 1; k <= s.UnitCount; ++k)
      if (s.AntennaAzimuthCode(n, k) >= 10001)
        aims.emplace_back(s.Units[size_t(k)].Name, s.Units[size_t(s.AntennaAzimuthCode(n, k) - 10000)].Name);
  QStringList sorted;
  OnModalDialog<editors::frmUnit>([&](editors::frmUnit& d) {
    d.Command15->click();
    for (int e = 0; e < d.List1->count(); ++e) sorted << d.List1->item(e)->text();
    d.Command2->click();
  });
  m.w.Item(QStringLiteral("mnuFileUnit"))->trigger();
  QStringList named = sorted.filter(QRegularExpression(QStringLiteral("\\S")));
  QStringList expected = named;
  std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
  EXPECT_EQ(named, expected);
  std::vector<std::pair<QString, QString>> after;
  for (int n = 1; n <= s.NetCount; ++n)
    for (int k = 1; k <= s.UnitCount; ++k)
      if (s.AntennaAzimuthCode(n, k) >= 10001)
        after.emplace_back(s.Units[size_t(k)].Name, s.Units[size_t(s.AntennaAzimuthCode(n, k) - 10000)].Name);
  std::sort(aims.begin(), aims.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, aims);
  EXPECT_NE(pfaender, 0);
}

// A station moved to the cursor from its label on the map (right click, Yes)
// is an edit of the project: the network is marked changed, so that exit or
// opening another project offers to save the new position.
TEST_F(MainWindowTest, AUnitMovedOnTheMapMarksTheNetworkChanged) {
  zvwirn::testing::DemoInMainWindow demo;
  OpenMainWindow& m = demo.m;
  network::NetworkStateRecord& s = network::NetworkState();
  ASSERT_EQ(s.NetworkChanged, 0);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  const int unit = UnitNamed(QStringLiteral("Pfaender"));
  ASSERT_NE(unit, 0);
  s.Units[size_t(unit)].Locked = 0;
  const float lon = 9.62f, lat = 47.33f;
  m.w.SetCursorPosition(lon, lat, false);
  answer = core::vbYes;
  picture->Label4_MouseDown(unit, 2, 0, 1, 1);
  EXPECT_FLOAT_EQ(s.Units[size_t(unit)].Longitude, lon);
  EXPECT_FLOAT_EQ(s.Units[size_t(unit)].Latitude, lat);
  EXPECT_EQ(s.NetworkChanged, -1);
}

// A double click on a unit's label opens the unit dialog also while a
// coverage study runs (the double click makes no job test). Its coordinate
// entry hands the answer back through the job state and then reset it to 0,
// which ended the study whether the entry was taken or cancelled; the study
// now runs on, and a taken entry still moves the unit.
TEST_F(MainWindowTest, TheUnitDialogOverARunningStudyLeavesItToStop) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  network::NetworkStateRecord& s = network::NetworkState();
  const int unit = UnitNamed(QStringLiteral("Lindau"));
  ASSERT_GT(unit, 0);
  const float lon = s.Units[size_t(unit)].Longitude + 0.01f, lat = s.Units[size_t(unit)].Latitude;
  auto& enter = editors::UnitDialogPorts().EnterPosition;
  const auto kept = enter;
  for (const bool taken : {false, true}) {
    enter = [taken, lon, lat](QWidget*, float* x, float* y) {
      if (!taken) return false;
      core::JobState() = 1;  // as the coordinate entry's OK does
      *x = lon, *y = lat;
      return true;
    };
    core::BeginJob(11);  // a coverage study runs
    OpenUnitDialogFromItsLabel(picture, unit, [](editors::frmUnit& d) {
      d.Command4->click();
      d.reject();
    });
    EXPECT_EQ(core::JobState(), 11) << taken;
    core::EndJob();
  }
  EXPECT_FLOAT_EQ(s.Units[size_t(unit)].Longitude, lon);
  enter = kept;
}

// While a coverage study runs, Ctrl+clicks on two units open the link window
// (locked), and a click on a unit's label (right to move it, a double click
// for the unit dialog) closes it first. Its close stopped whatever job ran,
// so the study ended; now the window closes and the study goes on.
TEST_F(MainWindowTest, AUnitClickClosingTheLinkWindowLeavesARunningStudy) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  const int a = UnitNamed(QStringLiteral("Lindau")), b = UnitNamed(QStringLiteral("Pfaender"));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  core::BeginJob(11);  // a coverage study runs
  picture->Label4_MouseDown(a, 1, 2, 1, 1);  // Ctrl+left: the transmitter
  picture->Label4_MouseDown(b, 2, 2, 1, 1);  // Ctrl+right: the receiver, the window opens
  ASSERT_NE(radiolink::LinkWindow(), nullptr);
  ASSERT_TRUE(radiolink::LinkWindow()->isVisible());
  answer = core::vbNo;                       // the unit is not moved
  picture->Label4_MouseDown(a, 2, 0, 1, 1);  // right click on a label
  EXPECT_EQ(core::JobState(), 11);
  EXPECT_FALSE(radiolink::LinkWindow() && radiolink::LinkWindow()->isVisible());
  core::EndJob();
}

// A study that ends names its units by number (the polar centre's pattern and
// log line, the combined study's per-unit pictures). Sort, move, clear and
// import renumber or overwrite units, so in the unit dialog opened over a
// running study (a double click on a unit's label) they are greyed, and the
// study ends on the units it computed; once the job has ended they are back.
TEST_F(MainWindowTest, TheUnitDialogOverARunningStudyKeepsTheUnitTable) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  network::NetworkStateRecord& s = network::NetworkState();
  const int unit = UnitNamed(QStringLiteral("Lindau"));
  ASSERT_GT(unit, 1);
  std::vector<QString> names;
  for (int k = 1; k <= s.UnitCount; ++k) names.push_back(s.Units[size_t(k)].Name);
  struct Seen {
    bool shown = false, sort = false, down = false, up = false, clear = false, import = false, style = false;
  };
  // What the dialog offers for its current unit: sort, down, up, clear, import, style.
  auto seenIn = [](editors::frmUnit& d) {
    return Seen{true,
                d.Command15->isEnabled(),
                d.Command17->isEnabled(),
                d.Command18->isEnabled(),
                d.Command12->isEnabled(),
                d.Command13->isEnabled(),
                d.Command16->isEnabled()};
  };
  auto look = [&seenIn](Seen& seen, editors::frmUnit& d) {
    d.List1->setCurrentRow(d.List1->currentRow(), QItemSelectionModel::ClearAndSelect);
    seen = seenIn(d);
    d.Command15->click();
    d.Command17->click();
    d.Command12->click();
    d.reject();
  };
  Seen during;
  core::BeginJob(11);  // a coverage study runs
  OpenUnitDialogFromItsLabel(picture, unit, [&](editors::frmUnit& d) { look(during, d); });
  EXPECT_EQ(core::JobState(), 11);
  core::EndJob();
  ASSERT_TRUE(during.shown);
  EXPECT_FALSE(during.sort);
  EXPECT_FALSE(during.down);
  EXPECT_FALSE(during.up);
  EXPECT_FALSE(during.clear);
  EXPECT_FALSE(during.import);
  EXPECT_TRUE(during.style);  // the style of other units names no number
  for (int k = 1; k <= s.UnitCount; ++k)
    EXPECT_EQ(s.Units[size_t(k)].Name.toStdString(), names[size_t(k - 1)].toStdString());

  Seen after;
  OpenUnitDialogFromItsLabel(picture, unit, [&](editors::frmUnit& d) {
    d.List1->setCurrentRow(unit - 1, QItemSelectionModel::ClearAndSelect);
    after = seenIn(d);
    d.reject();
  });
  ASSERT_TRUE(after.shown);
  EXPECT_TRUE(after.sort && after.down && after.up && after.clear && after.import);
}

}  // namespace

// Shift+click on a unit marks it; with it the only one marked, Shift+left in
// a picture starts the selection at that unit. A sort renumbers the marks
// with their units, and the unit the selection starts at follows too: it
// kept its old number, so the selection ran from the unit that took it. A
// project opened since has no marked unit.
TEST_F(MainWindowTest, TheSelectionStartsAtTheMarkedUnitAfterASortAndNoneInAnotherProject) {
  zvwirn::testing::DemoInMainWindow demo;
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  const int saentis = UnitNamed(QStringLiteral("Saentis"));
  ASSERT_EQ(saentis, 1);
  picture->Label4_MouseDown(saentis, 1, 1, 0, 0);  // Shift+click: marked
  const float x = 40, y = 30;                       // far from every unit
  picture->Picture1_MouseDown(1, 1, x, y);
  const QPoint atSaentis(picture->DragStartX, picture->DragStartY);
  ASSERT_NE(atSaentis, QPoint(int(x), int(y)));
  OnModalDialog<editors::frmUnit>([](editors::frmUnit& d) {
    d.Command15->click();  // sort, answered Yes
    d.Command2->click();
  });
  demo.m.w.Item(QStringLiteral("mnuFileUnit"))->trigger();
  ASSERT_NE(UnitNamed(QStringLiteral("Saentis")), saentis);
  picture->Picture1_MouseDown(1, 1, x, y);
  EXPECT_EQ(QPoint(picture->DragStartX, picture->DragStartY), atSaentis);

  network::OpenNetworkFile(network::NetworkState().ProjectFileName);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  picture = pictures::PictureWindows().front();
  picture->Picture1_MouseDown(1, 1, x, y);
  EXPECT_EQ(QPoint(picture->DragStartX, picture->DragStartY), QPoint(int(x), int(y)));
}

// The program composed a second time in one process (a main window made
// and closed before) follows a move of a unit once: the studies' and the
// live positions' unit numbers were joined to the renumbering again at each
// composing, so a move applied twice gave the own unit, the interfering and
// mobile units and the APRS stations' next unit back their old numbers,
// which then named the other unit.
TEST_F(MainWindowTest, AProgramComposedAgainFollowsAMoveOnce) {
  { OpenMainWindow before; }
  zvwirn::testing::DemoInMainWindow demo;
  ASSERT_GE(network::NetworkState().UnitCount, 3);
  livepos::LivePosState().GPSunit = 2;
  studies::StudyState().InterferingUnit = 2;
  studies::StudyState().CombineMobileUnit = 3;
  livepos::AprsState().NextAprsSlot = 2;
  network::NetworkState().CurrentUnit = 2;
  OnModalDialog<editors::frmUnit>([](editors::frmUnit& d) {
    d.Command17->click();  // unit 2 one place down: it becomes 3, 3 becomes 2
    d.Command2->click();
  });
  demo.m.w.Item(QStringLiteral("mnuFileUnit"))->trigger();
  EXPECT_EQ(livepos::LivePosState().GPSunit, 3);
  EXPECT_EQ(studies::StudyState().InterferingUnit, 3);
  EXPECT_EQ(studies::StudyState().CombineMobileUnit, 2);
  EXPECT_EQ(livepos::AprsState().NextAprsSlot, 3);
  livepos::LivePosState().GPSunit = 0;
  livepos::AprsState().NextAprsSlot = 0;
  studies::StudyState().InterferingUnit = studies::StudyStateRecord{}.InterferingUnit;
  studies::StudyState().CombineMobileUnit = 0;
}
