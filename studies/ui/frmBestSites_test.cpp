#include "studies/ui/frmBestSites.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QStyle>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/ui/dialogs.h"
#include "core/ui/windowplace.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "pictures/colorscales.h"
#include "pictures/pictureset.h"
#include "studies/ports.h"
#include "studies/studystate.h"
#include "studies/ui/blackfillcases.h"
#include "studies/ui/frmCoverage.h"
#include "studies/waypointfiles.h"
#include "testsupport/dialogworkarea.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

class BestSitesDialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    core::ResetProgramSettings();
    pictures::ResetColorScales();
    network::ResetNetworkState();
    ResetStudyState();
    network::NetworkStateRecord& m = network::NetworkState();
    network::AllocateNetworkArrays(m, 2, 3, 1);
    for (int u = 1; u <= 3; ++u) {
      m.Units[size_t(u)].Name = QStringLiteral("U%1").arg(u);
      m.Units[size_t(u)].Flags = 1;
      m.NetMembership(2, u) = 0x80;
    }
    m.NetMembership(1, 1) = 0x80;
    m.Nets[1].Name = QStringLiteral("A");
    m.Nets[2].Name = QStringLiteral("Star");
    m.StudyTxUnit = 1;
    m.StudyRxUnit = 2;
    m.StudyNet = 2;
  }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    network::ResetNetworkState();
    ResetStudyState();
    core::ResetProgramSettings();
    StudyPorts() = Ports{};
  }
  QTemporaryDir dir;
};

TEST_F(BestSitesDialogWindowTest, FirstUseAndDraw) {
  frmBestSites f;
  EXPECT_EQ(f.Text1->text(), QStringLiteral("L1.plt"));
  EXPECT_EQ(f.Text2->text(), QStringLiteral("90"));
  EXPECT_EQ(f.Text4->text(), QStringLiteral("100"));
  EXPECT_TRUE(f.Option2[2]->isChecked());  // worst case
  EXPECT_TRUE(f.Option1[0]->isChecked());  // network mode
  EXPECT_FALSE(f.Check1->isChecked());
  EXPECT_EQ(f.Combo3->count(), 2);          // both nets of the centre
  EXPECT_EQ(f.Combo3->currentIndex(), 1);   // the study's net
  EXPECT_FALSE(f.Command6->isEnabled());    // no vector-object drawing bound
  // The percentage labels show the Arabic percent sign, not the code page's "?".
  EXPECT_EQ(f.Label3->text(), QString::fromUtf8("پوشش حداقل (٪)"));
  EXPECT_EQ(f.Label7->text(), QString::fromUtf8("پوشش حداکثر (٪)"));
  // Clamps as typed.
  f.Text4->setText(QStringLiteral("120"));
  EXPECT_EQ(f.MaxPercent, 100.0f);
  f.Text4->setText(QStringLiteral("90"));
  f.Text2->setText(QStringLiteral("95"));
  EXPECT_EQ(f.MinPercent, 90.0f);
  f.Text3->setText(QStringLiteral("0"));
  EXPECT_EQ(StudyCellSize(), 1);
  f.Command3->click();
  EXPECT_TRUE(f.DrawRequested());
  EXPECT_EQ(f.PointSource(), QStringLiteral("net"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("MaxCovPer"), QString()), QStringLiteral("90"));
  EXPECT_EQ(network::NetworkState().StudyNet, 2);
  // The request carries what Draw wrote.
  EXPECT_EQ(f.Request().pointSource, QStringLiteral("net"));
  EXPECT_EQ(f.Request().net, 2);
  EXPECT_EQ(f.Request().minPercent, 90.0f);
  EXPECT_EQ(f.Request().maxPercent, 90.0f);
  EXPECT_EQ(f.Request().cellSize, 1);
  EXPECT_EQ(f.Request().direction, 2);
}

// The two percentage boxes are read together, whichever is typed first: a
// window raised above the old maximum by typing its minimum first (10 to 50
// made 60 to 80) searches with what the boxes show, and a box shown red
// turns black once the other makes its value fit.
TEST_F(BestSitesDialogWindowTest, ThePercentagesDrawnAreTheOnesTheBoxesShow) {
  struct Case {
    const char *firstBox, *first, *secondBox, *second;
    float min, max;
    bool minRed, maxRed;
  } cases[] = {
      {"min", "60", "max", "80", 60, 80, false, false},  // raised, minimum first
      {"max", "5", "min", "2", 2, 5, false, false},      // lowered, maximum first
      {"max", "30", "min", "40", 30, 30, true, false},   // crossed: the minimum is held at the maximum
      {"min", "20", "max", "120", 20, 100, false, true},
  };
  for (const Case& c : cases) {
    core::SaveSettingValue(QStringLiteral("MinCovPer"), QStringLiteral("10"));
    core::SaveSettingValue(QStringLiteral("MaxCovPer"), QStringLiteral("50"));
    frmBestSites f;
    auto box = [&f](const char* which) { return QByteArray(which) == "min" ? f.Text2 : f.Text4; };
    box(c.firstBox)->setText(QString::fromLatin1(c.first));
    box(c.secondBox)->setText(QString::fromLatin1(c.second));
    const QString typed = QStringLiteral("%1 %2, then %3 %4").arg(c.firstBox, c.first, c.secondBox, c.second);
    auto red = [](const QLineEdit* b) { return b->palette().color(QPalette::Text) == QColor(255, 0, 0); };
    EXPECT_EQ(red(f.Text2), c.minRed) << typed.toStdString();
    EXPECT_EQ(red(f.Text4), c.maxRed) << typed.toStdString();
    f.Command3->click();
    ASSERT_TRUE(f.DrawRequested()) << typed.toStdString();
    EXPECT_EQ(f.Request().minPercent, c.min) << typed.toStdString();
    EXPECT_EQ(f.Request().maxPercent, c.max) << typed.toStdString();
  }
}

// The area colour is kept in the project file: a colour chosen and drawn
// with marks the network changed, so that exit offers to save it; a cancel,
// or a Draw with the colour it opened on, marks nothing.
TEST_F(BestSitesDialogWindowTest, AColourDrawnWithMarksTheNetworkChanged) {
  network::NetworkStateRecord& m = network::NetworkState();
  core::DialogRunner runner;
  runner.color = [](QWidget*, uint32_t, uint32_t* chosen) {
    *chosen = 0x0000FF00;
    return true;
  };
  const core::DialogRunner previous = core::SetDialogRunner(runner);
  struct Case {
    const char* what;
    bool pick;
    bool draw;
    bool changed;
  } cases[] = {
      {"a colour chosen, cancelled", true, false, false},
      {"drawn as loaded", false, true, false},
      {"a colour chosen and drawn with", true, true, true},
  };
  for (const Case& c : cases) {
    m.CoverageSettings.AreaColor = 0x00FFFF;
    m.NetworkChanged = 0;
    frmBestSites f;
    if (c.pick) f.Command5_Click();
    if (c.draw) f.Command3->click();
    else f.reject();
    EXPECT_EQ(c.draw, f.DrawRequested()) << c.what;
    EXPECT_EQ(m.NetworkChanged != 0, c.changed) << c.what;
  }
  core::SetDialogRunner(previous);
}

// Black chosen as the fill is kept for the polar dialog as its black single
// fill (the cases in blackfillcases.h).
TEST_F(BestSitesDialogWindowTest, ABlackFillIsNoColourTableForThePolarDialog) {
  testing::ExpectABlackFillIsNoColourTable([](bool pick) {
    frmBestSites f;
    if (pick) f.Command5_Click();
    f.Command3->click();
    return f.DrawRequested() ? int64_t(f.Request().areaColor) : -1;
  });
}

// A dialog a Draw left loaded (an incomplete choice) comes back at the next
// F5 as it was. On closing it compares the project's settings with those of
// that showing: a colour another study wrote and the project saved meanwhile
// marks nothing when it is cancelled; a colour drawn with still does.
TEST_F(BestSitesDialogWindowTest, AKeptDialogShownAgainMarksOnlyItsOwnEdits) {
  network::NetworkStateRecord& m = network::NetworkState();
  core::DialogRunner runner;
  runner.color = [](QWidget*, uint32_t, uint32_t* chosen) {
    *chosen = 0x0000FF00;
    return true;
  };
  const core::DialogRunner previous = core::SetDialogRunner(runner);
  m.CoverageSettings.AreaColor = 0x00FFFF;
  frmBestSites f;
  f.Option1[1]->click();
  f.Combo2[1]->setCurrentIndex(0);  // the same unit twice: Draw keeps it loaded
  f.Command3->click();
  ASSERT_TRUE(f.KeptLoaded());
  m.CoverageSettings.AreaColor = 0x0000FF;  // another study's colour, saved
  m.NetworkChanged = 0;
  f.show();
  f.reject();
  EXPECT_EQ(m.NetworkChanged, 0);
  f.show();
  f.Command5_Click();
  f.Command3->click();
  EXPECT_NE(m.NetworkChanged, 0);
  core::SetDialogRunner(previous);
}

// A dialog a Draw left loaded comes back with its entries, but its unit and
// net lists as the network now stands: the unit made a member meanwhile (in
// the network dialog) finds its net, and a renamed unit shows its new name
// at the place chosen, so the unit shown is the unit the search takes.
TEST_F(BestSitesDialogWindowTest, AKeptDialogShownAgainListsTheNetworkAsItNowStands) {
  network::NetworkStateRecord& m = network::NetworkState();
  m.NetMembership(2, 3) = 0;
  frmBestSites f;
  f.Text2->setText(QStringLiteral("75"));
  f.Combo2[0]->setCurrentIndex(2);
  f.Combo2_Click();
  ASSERT_EQ(f.BestSiteNetList, (std::vector<int16_t>{0}));  // unit 3 is in no net
  f.Command3->click();
  ASSERT_TRUE(f.KeptLoaded());
  m.NetMembership(2, 3) = 0x80;
  m.Units[3].Name = QStringLiteral("Tower");
  f.show();
  EXPECT_EQ(f.Combo2[0]->currentIndex(), 2);
  EXPECT_EQ(f.Combo2[0]->itemText(2), QStringLiteral("Tower"));
  EXPECT_EQ(f.Combo2[1]->itemText(2), QStringLiteral("Tower"));
  EXPECT_EQ(f.BestSiteNetList, (std::vector<int16_t>{2}));
  EXPECT_EQ(f.Combo3->currentText(), QStringLiteral("Star"));
  EXPECT_EQ(f.Text2->text(), QStringLiteral("75"));  // the entries stay
  f.reject();
}

// Waypoint mode with the same unit twice: the no-network entry only, and
// Draw leaves the dialog loaded without a search.
TEST_F(BestSitesDialogWindowTest, WaypointsWithTheSameUnitTwice) {
  StudyPorts().VectorObjectsDrawable = [] { return true; };
  frmBestSites f;
  f.Option1[1]->click();
  f.Combo2[1]->setCurrentIndex(0);
  ASSERT_EQ(f.Combo3->count(), 1);
  EXPECT_EQ(f.BestSiteNetList, (std::vector<int16_t>{0}));
  f.Text1->setText(QStringLiteral("labels.DAT"));
  EXPECT_TRUE(f.Command6->isEnabled());
  EXPECT_FALSE(f.Check2->isEnabled());
  f.Text1->setText(QStringLiteral("route.csv"));  // keeps both
  EXPECT_TRUE(f.Command6->isEnabled());
  EXPECT_FALSE(f.Check2->isEnabled());
  f.Command3->click();
  EXPECT_FALSE(f.DrawRequested());
  EXPECT_TRUE(f.KeptLoaded());
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("WayUseNet"), QString()), QStringLiteral("1"));
}

// Draw route with a file named by its folder that is not there says so,
// naming the file, instead of asking whether to keep a route that was never
// drawn; a file that is there, and a bare name (looked for in the object
// folders), are drawn.
TEST_F(BestSitesDialogWindowTest, DrawRouteNamesAMissingFile) {
  std::vector<QString> drawn, messages;
  StudyPorts().VectorObjectsDrawable = [] { return true; };
  StudyPorts().DrawVectorObjects = [&](const QString& file, core::JobSink&) { drawn.push_back(file); };
  const core::MessageSink previous = core::SetMessageSink([&](const QString& prompt, int32_t) {
    messages.push_back(prompt);
    return int32_t(core::vbOK);
  });
  const QString missing = dir.filePath(QStringLiteral("nosuch.plt"));
  const QString present = dir.filePath(QStringLiteral("route.plt"));
  testsupport::WriteWholeFile(present, QByteArray("OziExplorer Track Point File Version 2.1\r\n"));
  frmBestSites f;
  f.Option1[1]->click();
  f.Text1->setText(missing);
  f.Command6->click();
  EXPECT_TRUE(drawn.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(missing))) << messages[0].toStdString();
  for (const QString& file : {present, QStringLiteral("L1.plt")}) {
    f.Text1->setText(file);
    f.Command6->click();
  }
  EXPECT_EQ(drawn, (std::vector<QString>{present, QStringLiteral("L1.plt")}));
  EXPECT_EQ(messages.size(), 1u);
  core::SetMessageSink(previous);
}

// Draw route with a name that is there but is a folder or a pipe says that
// it is not a regular file, naming it; it was called a file that could not
// be opened. The search reads such a name the same way.
TEST_F(BestSitesDialogWindowTest, DrawRouteSaysAFolderOrAPipeIsNotAFile) {
  std::vector<QString> drawn, messages;
  StudyPorts().VectorObjectsDrawable = [] { return true; };
  StudyPorts().DrawVectorObjects = [&](const QString& file, core::JobSink&) { drawn.push_back(file); };
  const core::MessageSink previous = core::SetMessageSink([&](const QString& prompt, int32_t) {
    messages.push_back(prompt);
    return int32_t(core::vbOK);
  });
  const QString folder = dir.filePath(QStringLiteral("folder.plt"));
  const QString pipe = dir.filePath(QStringLiteral("pipe.plt"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  frmBestSites f;
  f.Option1[1]->click();
  for (const QString& name : {folder, pipe}) {
    SCOPED_TRACE(name.toStdString());
    messages.clear();
    f.Text1->setText(name);
    f.Command6->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(name))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(core::NotARegularFileText())) << messages[0].toStdString();
    EXPECT_EQ(ReadWaypointFile(name).status, WaypointRead::NotAFile);
  }
  EXPECT_TRUE(drawn.empty());
  core::SetMessageSink(previous);
}

// A white 20 × 20 map picture, the active one: the dialog draws a route on it.
void ShowWhiteMapPicture() {
  QImage white(20, 20, QImage::Format_RGB32);
  white.fill(Qt::white);
  geodesy::PictureFrame frame;
  frame.Pictype = 1;  // a map picture
  pictures::Picture& picture = pictures::Pictures().New(frame, white, QString());
  pictures::Pictures().SetActive(&picture);
}

// Draw route hides the dialog while the route is drawn and the keep question
// is asked, and then shows it again for the search. The dialog was deleted
// instead: it vanished with everything typed in it. It now comes back as the
// user left it.
TEST_F(BestSitesDialogWindowTest, DrawRouteBringsTheDialogBackAsItWas) {
  ShowWhiteMapPicture();
  std::vector<QString> drawn;
  StudyPorts().VectorObjectsDrawable = [] { return true; };
  StudyPorts().DrawVectorObjects = [&](const QString& file, core::JobSink&) { drawn.push_back(file); };
  StudyPorts().AskKeepOverlay = [](const QString&) { return int16_t(0); };
  int shown = 0;
  QString routeOnReturn, percentOnReturn;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* d = qobject_cast<frmBestSites*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    if (++shown == 1) {
      d->Option1[1]->click();
      d->Text1->setText(QStringLiteral("L1.plt"));
      d->Text2->setText(QStringLiteral("93"));
      ASSERT_TRUE(d->Command6->isEnabled());
      d->Command6->click();  // draw route
    } else {
      routeOnReturn = d->Text1->text();
      percentOnReturn = d->Text2->text();
      d->Command4->click();  // cancel
    }
  });
  user.start(20);
  ShowBestSites(nullptr);
  user.stop();
  EXPECT_EQ(drawn, (std::vector<QString>{QStringLiteral("L1.plt")}));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(routeOnReturn, QStringLiteral("L1.plt"));
  EXPECT_EQ(percentOnReturn, QStringLiteral("93"));
  pictures::Pictures().CloseAll();
}

// A dialog a Draw with an incomplete choice left loaded comes back at the
// next showing; cancelled there, it goes, and the showing after that loads a
// new one from the stored settings: the entries given up with Cancel do not
// come back.
TEST_F(BestSitesDialogWindowTest, AKeptDialogCancelledGoes) {
  ShowWhiteMapPicture();
  int showing = 0;
  QString percentShown;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* d = qobject_cast<frmBestSites*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    percentShown = d->Text2->text();
    if (showing == 1) {
      d->Option1[1]->click();
      d->Combo2[1]->setCurrentIndex(0);  // the same unit twice: Draw keeps it loaded
      d->Command3->click();
    } else if (showing == 2) {
      d->Text2->setText(QStringLiteral("77"));
      d->Command4->click();  // cancel
    } else {
      d->Command4->click();
    }
  });
  user.start(20);
  for (showing = 1; showing <= 3; ++showing) ShowBestSites(nullptr);
  user.stop();
  EXPECT_EQ(percentShown, QStringLiteral("90"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("MinCovPer"), QString()), QStringLiteral("90"));
  UnloadKeptBestSites();
  pictures::Pictures().CloseAll();
}

// Waypoint mode shows the mobile unit and the waypoint file's group, and the
// dialog grows to hold them. Switched to while it stood centred on a
// 1366 x 768 screen, it grew downwards from where it stood (436 x 450 at
// 118 from the top became 436 x 641), Draw and Cancel at the screen's edge.
// It keeps inside the work area, its buttons in reach, both ways.
TEST_F(BestSitesDialogWindowTest, WaypointModeKeepsDrawOnTheScreen) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 1366, 728));  // below it a 40-pixel task bar
  const QRect& work = screen.Work();
  frmBestSites f(screen.Owner());
  const int title = screen.Show(f);
  const int networkHeight = f.height();
  for (const int mode : {1, 0, 1}) {
    f.Option1[size_t(mode)]->click();
    QCoreApplication::processEvents();
    if (mode == 1) {
      EXPECT_GT(f.height(), networkHeight) << "the waypoint group takes room";
    }
    EXPECT_TRUE(work.contains(f.geometry().adjusted(0, -title, 0, 0)))
        << "mode " << mode << ": " << f.y() << " + " << f.height() << " under a title of " << title;
    screen.ExpectButtonsInReach({f.Command3, f.Command4});
  }
  f.Command4->click();
}

// On a work area lower than the waypoint mode (1,366 x 768 at a scale of
// 1.25: 1,093 x 614) that mode scrolls; back in the network mode, which fits,
// the dialog was laid out at its scroll area's own small size (its contents
// scrolling both ways, Draw and Cancel out of sight). It takes its contents'
// size again, nothing to scroll.
TEST_F(BestSitesDialogWindowTest, BackFromAScrolledWaypointModeTheDialogShowsItsControlsWhole) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 1093, 614));
  frmBestSites f(screen.Owner());
  screen.Show(f);
  f.Option1[1]->click();
  QCoreApplication::processEvents();
  auto* scroll = f.findChild<QScrollArea*>(QStringLiteral("ScrollWithin"));
  ASSERT_NE(scroll, nullptr) << "the waypoint mode is higher than the area";
  f.Option1[0]->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << f.height();
  EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << f.width();
  for (QPushButton* b : {f.Command3, f.Command4}) {
    const QRect inDialog(b->mapTo(&f, QPoint(0, 0)), b->size());
    EXPECT_TRUE(f.rect().contains(inDialog)) << b->objectName().toStdString() << " at " << inDialog.bottom();
  }
  screen.ExpectButtonsInReach({f.Command3, f.Command4}, scroll);
  f.Command4->click();
}

}  // namespace
}  // namespace studies
