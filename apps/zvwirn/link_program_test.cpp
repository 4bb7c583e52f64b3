// The radio link window in the whole program, on a copy of the demo
// project: F2, the Saentis and a lake-shore unit of the 2 m voice net. The
// profile is drawn with its bands, both panels and S-meters are filled, the
// link shows on the map picture, the report tells a line-of-sight path from
// one beyond the line of sight, and Export writes profile0.txt beside the
// project and starts the path viewer on it. With ZV_KEEP_LINK_SHOTS set to a
// folder the window is kept there as a PNG file.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <functional>

#include <gtest/gtest.h>

#include "apps/zvwirn/composition.h"
#include "apps/zvwirn/programtest.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/programsettings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "livepos/liveposstate.h"
#include "mainwindow/timertick.h"
#include "editors/ui/frmNet.h"
#include "editors/ui/frmUnit.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/project.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/linecontrol.h"
#include "platform/starter.h"
#include "radiolink/linkexport.h"
#include "radiolink/linkprofile.h"
#include "radiolink/modelcall.h"
#include "radiolink/ports.h"
#include "radiolink/ui/frmExport.h"
#include "radiolink/ui/frmLink.h"
#include "route/ui/frmRoute.h"
#include "studies/ui/frmBestSites.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"
#include "terrain/internet/internetservers.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "terrain/ui/frmMapPro.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MainWindowTest;

using zvwirn::testing::DemoInMainWindow;
using zvwirn::testing::OpenMainWindow;
using zvwirn::testing::UnitNamed;

QString R(const char* utf8) { return core::ResolveText(core::EncodeHexText(QString::fromUtf8(utf8))); }

TEST_F(MainWindowTest, RadioLinkWindowOnTheDemoProject) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  QTemporaryDir project;
  const QString net = zvwirn::testing::CopyDemoProject(project.path());
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  network::OpenNetworkFile(net);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  const int saentis = UnitNamed(QStringLiteral("Saentis")), romanshorn = UnitNamed(QStringLiteral("Romanshorn"));
  const int stGallen = UnitNamed(QStringLiteral("St. Gallen")), bregenz = UnitNamed(QStringLiteral("Bregenz"));
  ASSERT_GT(saentis, 0);
  ASSERT_GT(romanshorn, 0);

  m.w.Item(QStringLiteral("mnuRadioLink"))->trigger();
  radiolink::frmLink* w = radiolink::LinkWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible());
  auto choose = [w](int tx, int rx) {
    w->Combo1[0]->setCurrentIndex(tx - 1);
    w->Combo1_Click(0);
    w->Combo1[1]->setCurrentIndex(rx - 1);
    w->Combo1_Click(1);
  };
  choose(saentis, romanshorn);
  EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("2 m voice"));
  EXPECT_EQ(network::NetworkState().StudyNet, 1);

  // The profile: sky at the top, earth, ground and the masts.
  const QImage& p = w->Picture1->Image;
  auto has = [&p](const QColor& c) {
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x)
        if (p.pixelColor(x, y) == c) return true;
    return false;
  };
  EXPECT_TRUE(has(QColor(160, 190, 205)));
  EXPECT_TRUE(has(QColor(200, 140, 70)));
  EXPECT_TRUE(has(QColor(128, 0, 128)));
  EXPECT_TRUE(has(QColor(233, 233, 233)));
  // Both panels and both S-meters.
  EXPECT_FALSE(w->Label5[3]->text().isEmpty());
  EXPECT_FALSE(w->Label5[17]->text().isEmpty());
  EXPECT_TRUE(w->Label1[1]->text().startsWith(QLatin1Char('S')));
  EXPECT_TRUE(w->Picture1->Picture3Visible);
  // The link on the map picture: its shaft shown.
  pictures::frmPic* picture = pictures::PictureWindows().front();
  bool lineShown = false;
  for (auto* line : picture->findChildren<pictures::LineControl*>()) lineShown = lineShown || line->isVisible();
  EXPECT_TRUE(lineShown);

  // From the summit to the lake: line of sight. From St. Gallen to Bregenz: beyond it.
  const QString lineOfSight = R("انتظار خط دید، حداقل آزادی منطقه انتشار ");
  EXPECT_TRUE(radiolink::LinkProfileState().LinkReportLines[3].contains(lineOfSight))
      << radiolink::LinkProfileState().LinkReportLines[3].toStdString();
  if (qEnvironmentVariableIsSet("ZV_KEEP_LINK_SHOTS"))
    w->grab().save(QDir(qEnvironmentVariable("ZV_KEEP_LINK_SHOTS")).filePath(QStringLiteral("link-demo.png")));
  choose(stGallen, bregenz);
  EXPECT_FALSE(radiolink::LinkProfileState().LinkReportLines[3].contains(lineOfSight))
      << radiolink::LinkProfileState().LinkReportLines[3].toStdString();
  EXPECT_TRUE(radiolink::LinkProfileState().LinkReportLines[3].contains(R("تفرق")) ||
              radiolink::LinkProfileState().LinkReportLines[3].contains(R("پراکندگی")));

  // Export to the path viewer: profile0.txt beside the project.
  choose(saentis, romanshorn);
  QStringList started;
  const platform::ProgramStarter oldStarter =
      platform::SetProgramStarter([&](const QString& program, const QStringList& args, const QString&) {
        started << program + QLatin1Char('|') + args.join(QLatin1Char('|'));
        return true;
      });
  core::DialogRunner runner;
  runner.file = [](QWidget*, const core::FileDialogRequest& r) { return r.name; };
  const core::DialogRunner oldRunner = core::SetDialogRunner(runner);
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<radiolink::frmExport*>(top)) {
        d->Option1[0]->setChecked(true);
        d->Option1_Click(0);
        d->Command1_Click();
      }
  });
  w->menu1_Click(3);
  core::SetDialogRunner(oldRunner);
  platform::SetProgramStarter(oldStarter);
  const QString written = QDir(project.path()).filePath(QStringLiteral("profile0.txt"));
  EXPECT_TRUE(QFile::exists(written));
  if (qEnvironmentVariableIsSet("ZV_KEEP_LINK_SHOTS"))
    QFile::copy(written, QDir(qEnvironmentVariable("ZV_KEEP_LINK_SHOTS")).filePath(QStringLiteral("profile-demo.txt")));
  ASSERT_EQ(started.size(), 1);
  EXPECT_TRUE(started[0].endsWith(QStringLiteral("zvpathirn|") + written)) << started[0].toStdString();
  EXPECT_TRUE(testsupport::ReadWholeFile(written).contains("\r\nStart\r\nSaentis\r\n20.000\r\nRomanshorn\r\n"));
  w->close();
}

// Ctrl+clicks on two units of a picture open the link window, also while a
// study runs (the clicks make no job test). Opened then, it comes up
// locked as if it had been open when the job began: its copy and export set
// the job state to 0, ending the study, and its 3-D views would start a job
// inside it. After the job it is unlocked as usual.
TEST_F(MainWindowTest, ALinkWindowOpenedDuringAJobComesUpLocked) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  const int saentis = UnitNamed(QStringLiteral("Saentis")), romanshorn = UnitNamed(QStringLiteral("Romanshorn"));
  ASSERT_GT(saentis, 0);
  ASSERT_GT(romanshorn, 0);
  core::BeginJob(11);  // a coverage study runs
  picture->Label4_MouseDown(saentis, 1, 2, 1, 1);    // Ctrl+left
  picture->Label4_MouseDown(romanshorn, 2, 2, 1, 1);  // Ctrl+right: the link window
  radiolink::frmLink* w = radiolink::LinkWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible());
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(w->menu[size_t(i)]->isEnabled()) << i;
  EXPECT_FALSE(w->menu1[3]->isEnabled());  // the export
  EXPECT_TRUE(w->menu[4]->isVisible());    // its Stop item
  EXPECT_EQ(core::JobState(), 11);
  core::EndJob();
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(w->menu[size_t(i)]->isEnabled()) << i;
  EXPECT_TRUE(w->menu1[3]->isEnabled());
  w->close();
}

// The radio link window names its two units by number, which a sort or a move
// in the unit dialog gives to other units: it would go on showing the names
// chosen while computing, drawing and setting antenna heights for the units
// now under those numbers. Every way into the unit dialog closes it first:
// the File menu (as every top-level menu does), a label's double click, and
// the Ctrl+U shortcut, which opens no menu.
TEST_F(MainWindowTest, TheUnitDialogByItsShortcutClosesTheLinkWindowFirst) {
  zvwirn::testing::DemoInMainWindow demo;
  QAction* unitDialog = demo.m.w.Item(QStringLiteral("mnuFileUnit"));
  ASSERT_NE(unitDialog, nullptr);
  ASSERT_EQ(unitDialog->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
  radiolink::ShowLinkWindow(&demo.m.w);
  ASSERT_TRUE(radiolink::LinkWindow() && radiolink::LinkWindow()->isVisible());
  bool shown = false, linkOpen = true;
  zvwirn::testing::OnModalDialog<editors::frmUnit>([&](editors::frmUnit& d) {
    shown = true;
    linkOpen = radiolink::LinkWindow() && radiolink::LinkWindow()->isVisible();
    d.reject();
  });
  unitDialog->trigger();  // what the shortcut does
  ASSERT_TRUE(shown);
  EXPECT_FALSE(linkOpen);
}

// The same for the network dialog (Ctrl+N), whose memberships the link
// window's list of the pair's common nets depends on.
TEST_F(MainWindowTest, TheNetworkDialogByItsShortcutClosesTheLinkWindowFirst) {
  zvwirn::testing::DemoInMainWindow demo;
  QAction* netDialog = demo.m.w.Item(QStringLiteral("mnuFileNet"));
  ASSERT_NE(netDialog, nullptr);
  ASSERT_EQ(netDialog->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
  radiolink::ShowLinkWindow(&demo.m.w);
  ASSERT_TRUE(radiolink::LinkWindow() && radiolink::LinkWindow()->isVisible());
  bool shown = false, linkOpen = true;
  zvwirn::testing::OnModalDialog<editors::frmNet>([&](editors::frmNet& d) {
    shown = true;
    linkOpen = radiolink::LinkWindow() && radiolink::LinkWindow()->isVisible();
    d.Command3_Click();  // cancel
  });
  netDialog->trigger();  // what the shortcut does
  ASSERT_TRUE(shown);
  EXPECT_FALSE(linkOpen);
}

// The polar (F3) and best-site (F5) dialogs and the route window (F6) make
// their pair and net the program's study pair and net, which the link
// window's frequency, height and system boxes write to. Left open beside them
// (a function key opens no menu), the link window wrote a frequency typed for
// its own net into the study's net (the demo's 450 MHz net got 100 MHz) and a
// height or system to the study's unit, and read its cursor values from the
// study's link. Each closes the link window first, as the Tools menu does.
template <typename Dialog>
bool LinkWindowOpenWhenShown(mainwindow::frmMain& w, const char* item, const char* key) {
  QAction* command = w.Item(QString::fromLatin1(item));
  EXPECT_NE(command, nullptr) << item;
  if (!command) return true;
  EXPECT_EQ(command->shortcut(), QKeySequence(QString::fromLatin1(key))) << item;
  radiolink::ShowLinkWindow(&w);
  EXPECT_TRUE(radiolink::LinkWindow() && radiolink::LinkWindow()->isVisible()) << item;
  bool shown = false, linkOpen = true;
  zvwirn::testing::OnModalDialog<Dialog>([&](Dialog& d) {
    shown = true;
    linkOpen = radiolink::LinkWindow() && radiolink::LinkWindow()->isVisible();
    d.close();
  });
  command->trigger();  // what the key does
  EXPECT_TRUE(shown) << item;
  return linkOpen;
}

TEST_F(MainWindowTest, TheStudiesThatTakeTheStudyPairByTheirKeysCloseTheLinkWindowFirst) {
  zvwirn::testing::DemoInMainWindow demo;
  EXPECT_FALSE(LinkWindowOpenWhenShown<studies::frmCoverage>(demo.m.w, "mnuCov(0)", "F3"));
  EXPECT_FALSE(LinkWindowOpenWhenShown<studies::frmBestSites>(demo.m.w, "mnuCov(5)", "F5"));
  EXPECT_FALSE(LinkWindowOpenWhenShown<route::frmRoute>(demo.m.w, "mnuCov(6)", "F6"));
}

// The combined coverage (F4) leaves the last cell's path as the program's
// profile and model record, which the link window's cursor read-out reads.
// Left open beside it (a function key opens no menu), the link window went
// on showing its pair's profile, but its cursor read-out was computed on the
// path to the study's last cell: on the demo's Saentis-Romanshorn link it
// lost every value but the distance. The command closes it first, as the
// Tools menu does.
TEST_F(MainWindowTest, TheCombinedCoverageByItsKeyClosesTheLinkWindowFirst) {
  zvwirn::testing::DemoInMainWindow demo(true);
  QAction* command = demo.m.w.Item(QStringLiteral("mnuCov(1)"));
  ASSERT_NE(command, nullptr);
  ASSERT_EQ(command->shortcut(), QKeySequence(QStringLiteral("F4")));
  const int saentis = UnitNamed(QStringLiteral("Saentis")), romanshorn = UnitNamed(QStringLiteral("Romanshorn"));
  ASSERT_GT(saentis, 0);
  ASSERT_GT(romanshorn, 0);
  radiolink::OpenLinkWindowOn(&demo.m.w, int16_t(saentis), int16_t(romanshorn));
  ASSERT_TRUE(radiolink::LinkWindow() && radiolink::LinkWindow()->isVisible());
  const std::array<double, 3> pairProfile = {terrain::ProfileState().ElevationProfile[1],
                                             terrain::ProfileState().ElevationProfile[2],
                                             terrain::ProfileState().ElevationProfile[3]};
  core::ProgramSettings().StudyOptions = 0;
  core::ProgramSettings().CombSize = 40;  // coarse cells: a short run
  // Kept in the picture without the keep question, which would wait.
  pictures::SetKeepQuestionForTests([](const QString&) { return int16_t(0); });
  bool shown = false, linkOpen = true;
  zvwirn::testing::OnModalDialog<studies::frmCombine>([&](studies::frmCombine& d) {
    shown = true;
    linkOpen = radiolink::LinkWindow() && radiolink::LinkWindow()->isVisible();
    for (int k = 0; k < d.Combo2->count(); ++k)
      if (d.Combo2->itemText(k).trimmed() == QStringLiteral("450 MHz star")) d.Combo2->setCurrentIndex(k);
    d.Combo1->setCurrentIndex(UnitNamed(QStringLiteral("Bregenz")) - 1);
    for (int k = 0; k < d.List1->count(); ++k) d.List1->item(k)->setCheckState(Qt::Checked);
    d.Command2_Click();
  });
  command->trigger();  // what the key does
  pictures::SetKeepQuestionForTests({});
  ASSERT_TRUE(shown);
  // The study ran and left its last cell's path as the program's profile.
  EXPECT_NE((std::array<double, 3>{terrain::ProfileState().ElevationProfile[1],
                                   terrain::ProfileState().ElevationProfile[2],
                                   terrain::ProfileState().ElevationProfile[3]}),
            pairProfile);
  EXPECT_FALSE(linkOpen);
  if (radiolink::frmLink* w = radiolink::LinkWindow()) {
    EXPECT_FALSE(w->isVisible());
  }
}

// The link window (its menu item) on the demo's Saentis–Romanshorn link;
// null when it did not come up.
radiolink::frmLink* LinkWindowOnSaentisRomanshorn(OpenMainWindow& m) {
  m.w.Item(QStringLiteral("mnuRadioLink"))->trigger();
  radiolink::frmLink* w = radiolink::LinkWindow();
  if (!w) return nullptr;
  w->Combo1[0]->setCurrentIndex(UnitNamed(QStringLiteral("Saentis")) - 1);
  w->Combo1_Click(0);
  w->Combo1[1]->setCurrentIndex(UnitNamed(QStringLiteral("Romanshorn")) - 1);
  w->Combo1_Click(1);
  return w->isVisible() ? w : nullptr;
}

// The window's pair exported for `net` as a path profile file of that name
// in the project's folder; the file's bytes.
QByteArray ExportedLink(const radiolink::frmLink& w, const QDir& project, int16_t net, const QString& name) {
  const QString path = project.filePath(name);
  EXPECT_TRUE(radiolink::ExportLink(path, w.TxUnit, w.RxUnit, net));
  return testsupport::ReadWholeFile(path);
}

// A redraw of the network computes every link and leaves the last pair of
// its pass as the program's link values. A redraw the link window does not
// close for (the network button of the 3-D picture dialog, opened from a
// picture's properties; a track replay) must leave the window reading its
// own link: its cursor read-out and its export were of another pair.
TEST_F(MainWindowTest, TheLinkWindowReadsItsOwnLinkAfterANetworkRedraw) {
  DemoInMainWindow demo(true);
  OpenMainWindow& m = demo.m;
  const QDir project(demo.project.path());
  radiolink::frmLink* w = LinkWindowOnSaentisRomanshorn(m);
  ASSERT_NE(w, nullptr);

  // The read-out at a point in the middle and the exported path profile file.
  auto readout = [w] {
    w->Picture1_MouseDown(1, 0, 20, 0);
    QStringList texts;
    for (const auto& row : w->LastReadout.Cells)
      for (const auto& cell : row)
        for (const auto& piece : cell) texts << piece.Text;
    return texts;
  };
  core::ProgramSettings().LinkExportPointCount = 0;  // the model profile's own points
  const int16_t voice = network::NetworkState().StudyNet;
  auto exported = [&](const QString& name) { return ExportedLink(*w, project, voice, name); };
  const QStringList before = readout();
  const QByteArray file = exported(QStringLiteral("before.txt"));
  ASSERT_FALSE(before.isEmpty());

  network::NetworkPorts().RedrawNetwork();
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(readout(), before);
  EXPECT_EQ(exported(QStringLiteral("after.txt")), file);
}

// A unit whose antenna stands more than 3,000 m above its ground: the model
// refuses every link of it, and the redraw drew them as failed links without
// a word. The status line now says how many links were not computed.
TEST_F(MainWindowTest, ARedrawSaysHowManyLinksTheModelCouldNotCompute) {
  DemoInMainWindow demo(true);
  core::StartupState().FixedElevationThreshold = 0;  // heights stay heights
  network::NetworkPorts().RedrawNetwork();
  EXPECT_EQ(core::JobControl().StatusText, core::CompletedText());
  network::NetworkStateRecord& s = network::NetworkState();
  int16_t unit = 0;
  for (int16_t u = 1; u <= s.UnitCount && !unit; ++u)
    for (int16_t n = 1; n <= s.NetCount; ++n)
      if (s.IsMember(n, u) && s.Nets[size_t(n)].TopologyFlags > 255) unit = u;
  ASSERT_GT(unit, 0);
  for (int16_t n = 1; n <= s.NetCount; ++n)
    if (s.IsMember(n, unit)) s.AntennaHeightOverride(n, unit) = 3000.5f;
  network::NetworkPorts().RedrawNetwork();
  const QString said = core::JobControl().StatusText;
  const QString prefix = radiolink::ModelRefusalsText(1).chopped(1);  // "cannot compute: "
  ASSERT_TRUE(said.startsWith(prefix)) << said.toStdString();
  EXPECT_GT(said.mid(prefix.size()).toInt(), 0) << said.toStdString();
}

// A pair whose link cannot be drawn (the receiver moved off the map, or
// onto the transmitter's place, as live positions move it) leaves no link
// line on the pictures: the line of the link drawn before stayed, ending
// where the receiver no longer stands, beside the window's empty profile.
TEST_F(MainWindowTest, APairWhoseLinkCannotBeDrawnLeavesNoLinkLineOnThePictures) {
  DemoInMainWindow demo(true);
  radiolink::frmLink* w = LinkWindowOnSaentisRomanshorn(demo.m);
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  auto linkShown = [picture] {
    bool shown = false;
    for (auto* line : picture->findChildren<pictures::LineControl*>()) shown = shown || line->isVisible();
    return shown;
  };
  network::NetworkStateRecord& s = network::NetworkState();
  network::UnitRecord& rx = s.Units[size_t(w->RxUnit)];
  const network::UnitRecord& tx = s.Units[size_t(w->TxUnit)];
  const float lon = rx.Longitude, lat = rx.Latitude;
  const struct {
    const char* name;
    float lon, lat;
  } places[] = {
      {"off the map", terrain::TerrainState().MapCorners.Lon[1] + 0.5f, lat},
      {"at the transmitter's place", tx.Longitude, tx.Latitude},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    rx.Longitude = lon, rx.Latitude = lat;
    w->menu2_Click(1);
    ASSERT_TRUE(linkShown());
    rx.Longitude = place.lon, rx.Latitude = place.lat;
    w->menu2_Click(1);
    EXPECT_LE(terrain::ProfileState().ElevationProfile[1], 1);
    EXPECT_FALSE(linkShown());
  }
  w->close();
}

// A click on the profile moves the geographic cursor and scrolls every
// picture to it, letting window events through: the link window closed by
// then was freed, and the click went on writing into it.
TEST_F(MainWindowTest, TheLinkWindowClosedWhileItsCursorScrollsThePicturesIsLeftAlone) {
  DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  // Two pictures: the scroll lets events through twice.
  ASSERT_NE(pictures::DuplicatePictureWindow(pictures::PictureWindows().front()), nullptr);
  QPointer<radiolink::frmLink> w = LinkWindowOnSaentisRomanshorn(demo.m);
  ASSERT_NE(w, nullptr);
  // The user's close, waiting among the window events.
  QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
  w->Picture1_MouseDown(1, 0, 20, 0);
  QApplication::processEvents();
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(radiolink::LinkWindow(), nullptr);
}

// A close during the link window's own 3-D view stops the view and keeps the
// window. A second close while the stopped view winds down (its job's end
// lets events through) closed it, and the view's end then wrote into the
// freed window; it is refused as the first. A close once the view is done,
// while the link is drawn on the pictures, closes the window, and nothing
// touches it after.
TEST_F(MainWindowTest, TheLinkWindowClosedDuringAndAfterItsViewIsLeftAlone) {
  DemoInMainWindow demo(true);
  QPointer<radiolink::frmLink> w = LinkWindowOnSaentisRomanshorn(demo.m);
  ASSERT_NE(w, nullptr);
  QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
  QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
  w->menu21_Click(3);
  QApplication::processEvents();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(core::JobState(), 0);

  // The close waiting when the view is done.
  auto& view = radiolink::RadiolinkPorts().DrawUnitView;
  const auto drawn = view;
  view = [&](auto&&... args) {
    const bool done = drawn(args...);
    QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
    return done;
  };
  w->menu21_Click(3);
  view = drawn;
  QApplication::processEvents();
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(core::JobState(), 0);
}

// The link window computes its link again after a redraw (the timer's
// automatic redraw) and draws it on every picture, letting events through:
// the window closed by then was freed, and the computation went on filling
// it.
TEST_F(MainWindowTest, TheLinkWindowClosedWhileItsLinkIsDrawnOnThePicturesIsLeftAlone) {
  DemoInMainWindow demo(true);
  ASSERT_NE(pictures::DuplicatePictureWindow(pictures::PictureWindows().front()), nullptr);
  QPointer<radiolink::frmLink> w = LinkWindowOnSaentisRomanshorn(demo.m);
  ASSERT_NE(w, nullptr);
  QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
  radiolink::RadiolinkPorts().RefreshLinkWindow();
  QApplication::processEvents();
  EXPECT_EQ(w, nullptr);
}

// The periodic redraw of the network (live positions) computes the link of
// a shown link window once: the redraw itself computes it again after its
// pass, and the timer's tick asked for the same link a second time, which
// doubled the link's computation, picture scrolling and all, on every redraw.
TEST_F(MainWindowTest, APeriodicRedrawComputesTheLinkWindowsLinkOnce) {
  DemoInMainWindow demo(true);
  OpenMainWindow& m = demo.m;
  const QDir project(demo.project.path());
  radiolink::frmLink* w = LinkWindowOnSaentisRomanshorn(m);
  ASSERT_NE(w, nullptr);

  // Every computation of a link (and of the network's links) asks the net's
  // extra loss once or more: counted, the program's answer kept.
  int asked = 0;
  auto& extraLoss = radiolink::RadiolinkPorts().NetExtraLossPercent;
  const auto program = extraLoss.Function();
  extraLoss = [&](int16_t n) {
    ++asked;
    return program ? program(n) : 0.0;
  };
  auto counted = [&](const std::function<void()>& action) {
    asked = 0;
    action();
    return asked;
  };
  const int oneLink = counted([w] { w->menu2_Click(1); });
  ASSERT_GT(oneLink, 0);

  livepos::LivePosState().GPSstatus = livepos::kDeferredDrawing;
  livepos::LivePosState().GPSdraw = 1;
  auto tick = [&m] {
    livepos::SetPositionsChanged(true);
    mainwindow::TimerState().NextRedrawTime = -1;
    m.w.Timer1_Timer();
    EXPECT_FALSE(livepos::PositionsChanged());  // the redraw ran
  };
  const int shown = counted(tick);
  w->hide();
  const int hidden = counted(tick);
  livepos::ResetLivePosState();
  extraLoss = program;
  EXPECT_EQ(shown - hidden, oneLink);
}

// A new map built from the map properties (F8, which opens no menu, so the
// link window stays open beside it) with more than the few units a redraw
// follows at once, or auto redraw off: the link window went on showing and
// exporting its pair's profile on the map that was gone, until the next
// redraw of the network. It computes its link again on the new map.
TEST_F(MainWindowTest, TheLinkWindowLeftOpenBesideTheMapPropertiesFollowsTheNewMap) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  DemoInMainWindow demo(true);
  OpenMainWindow& m = demo.m;
  const QDir project(demo.project.path());
  radiolink::frmLink* w = LinkWindowOnSaentisRomanshorn(m);
  ASSERT_NE(w, nullptr);
  core::ProgramSettings().LinkExportPointCount = 0;  // the model profile's own points
  const int16_t voice = network::NetworkState().StudyNet;
  auto exported = [&](const QString& name) { return ExportedLink(*w, project, voice, name); };
  const QByteArray onTheDemoMap = exported(QStringLiteral("demo.txt"));

  QAction* autoRedraw = m.w.Item(QStringLiteral("mnuViewAutoRedraw"));
  ASSERT_NE(autoRedraw, nullptr);
  autoRedraw->setChecked(false);
  terrain::InternetSettings().SRTMinternet = terrain::kLocalOnly;
  terrain::TerrainState().UseLandCover = 0;
  QAction* properties = m.w.Item(QStringLiteral("mnuFileMap"));
  ASSERT_EQ(properties->shortcut(), QKeySequence(QStringLiteral("F8")));
  properties->trigger();  // what the key does
  terrain::frmMapPro* dialog = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<terrain::frmMapPro*>(top); d && d->isVisible()) dialog = d;
  ASSERT_NE(dialog, nullptr);
  // The demo's area on a coarser grid, from the SRTM tile.
  dialog->Text1->setText(QStringLiteral("9.5"));
  dialog->Text2->setText(QStringLiteral("47.45"));
  dialog->Text6->setText(QStringLiteral("50"));
  dialog->Text3->setText(QStringLiteral("120"));
  dialog->Text4->setText(QStringLiteral("120"));
  dialog->Combo1[0]->setCurrentIndex(terrain::kLayerSrtm);
  dialog->Text7[0]->setText(QFileInfo(tile).absolutePath());
  dialog->Command5_Click();
  QApplication::processEvents();
  ASSERT_EQ(terrain::TerrainState().ElevationGrid.width(), 120);
  ASSERT_TRUE(w->isVisible());

  const QByteArray shown = exported(QStringLiteral("shown.txt"));
  w->menu2_Click(1);  // the link computed afresh, as a redraw would
  const QByteArray afresh = exported(QStringLiteral("afresh.txt"));
  EXPECT_NE(afresh, onTheDemoMap);  // the new map gives another profile
  EXPECT_EQ(shown, afresh);
  autoRedraw->setChecked(true);
}

}  // namespace
