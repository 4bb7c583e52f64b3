// The whole planning program's windows composed as at start-up, used as a
// user would: menu commands and toolbar buttons, the grid window and the
// cursor, the extraction and map loading, the archive password box, and
// start-up.
#include "apps/zvwirn/composition.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <zip.h>

#include "core/jobsink.h"
#include "core/paths.h"
#include "apps/zvwirn/programtest.h"
#include "livepos/ui/frmGPS.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/recentfiles.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/dialogs.h"
#include "geodesy/coordtext.h"
#include "mainwindow/ui/frmMain.h"
#include "geodesy/geodesystate.h"
#include "mainwindow/ui/programstartup.h"
#include "network/networkfile.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "network/ui/frmSaveNet.h"
#include "platform/archive.h"
#include "pictures/ports.h"
#include "pictures/ui/frmCustom.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/picturebox.h"
#include "platform/ports.h"
#include "radiolink/ports.h"
#include "terrain/extract/extract.h"
#include "terrain/mapfile.h"
#include "terrain/maphistory.h"
#include "terrain/ports.h"
#include "terrain/sampling.h"
#include "terrain/terraintestsupport.h"
#include "terrain/ui/frmGrid.h"
#include "terrain/ui/frmMapPro.h"
#include "testsupport/labeltext.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

namespace {

QString ProgramFolderOfThisBuild() { return testsupport::ProgramDir(); }

// The visible top-level window of that name, or null.
QWidget* ShownWindow(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  return nullptr;
}

// A new plain picture window of 40 x 30 pixels, made the active child
// (Ctrl+1); null when it did not become active.
pictures::frmPic* PlainPictureActive(mainwindow::frmMain& main) {
  pictures::frmPic* picture = pictures::CreatePictureWindow();
  picture->Picture1->SetDrawingSize(40, 30);
  picture->PicSet();
  picture->Pic().Pictype = pictures::kPlainPicture;
  pictures::SwitchPictureByKey(49, 2);
  return main.ActiveChild() == picture ? picture : nullptr;
}

// Every port unbound, as before the composition.
void ResetPorts() {
  core::CorePorts() = core::Ports();
  pictures::PicturePorts() = pictures::Ports();
  platform::PlatformPorts() = platform::Ports();
  radiolink::RadiolinkPorts() = radiolink::Ports();
  terrain::TerrainPorts() = terrain::Ports();
  terrain::SetMapDialogModalRunnerForTests(nullptr);
}

void ResetCursor() {
  geodesy::GeodesyState().CursorLongitude = geodesy::GeodesyState().CursorLatitude = 0;
  terrain::TerrainState().CursorGridX = terrain::TerrainState().CursorGridY = 0;
}

// How many top-level windows of that object name are shown.
int ShownWindowCount(const char* name) {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) n += w->objectName() == QLatin1String(name) && w->isVisible();
  return n;
}

void CloseWindows(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name)) w->close();
  QApplication::processEvents();
}

// A terrain model over a temporary settings store, a main window bound as at
// start-up, and the message box replaced by a recorder.
class MainWindowBindingTest : public terrain::testing::TerrainTest {
 protected:
  std::unique_ptr<mainwindow::frmMain> main;

  void SetUp() override {
    TerrainTest::SetUp();
    core::MakerLibrary::Instance().SetLibraryPathForTests(ProgramFolderOfThisBuild() + QStringLiteral("/libzvwdlx32.so"));
    core::ResetJobControl();
    core::TextState().IsMainProgram = -1;
    ResetPorts();
    ResetCursor();
    main = std::make_unique<mainwindow::frmMain>();
    main->ExitGraceSeconds = 0;
    core::SetJobUi(main.get());
    zvwirn::ComposeProgram(*main);
    main->show();
    main->setEnabled(true);
  }
  void TearDown() override {
    for (const char* name : {"frmMapPro", "frmGrid"}) CloseWindows(name);
    main.reset();
    core::SetJobUi(nullptr);
    core::SetDialogRunner({});
    ResetPorts();
    core::MakerLibrary::Instance().SetLibraryPathForTests(QString());
    TerrainTest::TearDown();
  }
  QAction* Item(const char* name) const { return main->Item(QString::fromLatin1(name)); }

  // A 5 x 5 map around 9.5 E 47.5 N whose cell (x, y) is 100 + 10 x + y.
  void SmallMap() {
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    t.ElevationGrid.Resize(5, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) t.ElevationGrid.At(x, y) = int16_t(100 + 10 * x + y);
    t.MapRecord.CentreLongitude = 9.5f;
    t.MapRecord.CentreLatitude = 47.5f;
    t.MapRecord.SizeKm = 4;
    terrain::ComputeMapCorners(t.MapRecord);
  }
  // A picture of the small map, one pixel a cell (pixel (c, 4 - r) is cell
  // (c, r)), made the active child (Ctrl+1).
  pictures::frmPic* MapPictureActive() {
    SmallMap();
    pictures::frmPic* picture = pictures::CreatePictureWindow();
    const terrain::MapCorners& m = terrain::TerrainState().MapCorners;
    picture->Picture1->SetDrawingSize(5, 5);
    picture->PicSet();
    picture->Pic().Pictype = pictures::kMapPicture;
    picture->Pic().lon1 = picture->Pic().lon4 = m.Lon[0];
    picture->Pic().lon2 = picture->Pic().lon3 = m.Lon[1];
    picture->Pic().lat1 = picture->Pic().lat2 = m.Lat[1];
    picture->Pic().lat3 = picture->Pic().lat4 = m.Lat[2];
    pictures::SwitchPictureByKey(49, 2);
    return main->ActiveChild() == picture ? picture : nullptr;
  }
  // A key pressed in the main window, the active one, as a user does.
  void PressInMain(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    main->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), main.get());
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(main.get(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(main.get(), &up);
  }
  // The geographic position of cell (x, y) of the current map.
  static std::pair<float, float> CellPosition(int x, int y) {
    const terrain::TerrainStateRecord& t = terrain::TerrainState();
    const int X = t.ElevationGrid.LastX(), Y = t.ElevationGrid.LastY();
    return {t.MapCorners.Lon[0] + (t.MapCorners.Lon[1] - t.MapCorners.Lon[0]) * float(x) / float(X),
            t.MapCorners.Lat[2] + (t.MapCorners.Lat[1] - t.MapCorners.Lat[2]) * float(y) / float(Y)};
  }
};

TEST_F(MainWindowBindingTest, FileMenuAndToolbarOpenTheMapPropertiesAndAMenuClosesThem) {
  Item("mnuFileMap")->trigger();
  QWidget* dialog = ShownWindow("frmMapPro");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->parentWidget(), main.get());
  EXPECT_FALSE(dialog->isModal());
  main->menu_Click(3);  // opening a top-level menu closes the floating dialog
  QApplication::processEvents();
  EXPECT_EQ(ShownWindow("frmMapPro"), nullptr);

  main->Image1_Click(8);  // the map-properties button of the toolbar
  EXPECT_NE(ShownWindow("frmMapPro"), nullptr);
  CloseWindows("frmMapPro");
  // The GPS button opens the GPS dialog, modal, owned by the main window.
  bool shown = false;
  zvwirn::testing::OnModalDialog<livepos::frmGPS>([&](livepos::frmGPS& d) {
    shown = d.parentWidget() == main.get();
    d.Command3->click();
  });
  main->Image1_Click(59);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(messages.isEmpty());
}

// F8 pressed again, a picture's double click and the previous map bring
// back the one map-properties window open, keeping what was typed in it
// where they set nothing themselves; a second window over the first would
// edit the same pending map.
TEST_F(MainWindowBindingTest, TheMapPropertiesWindowOpensOnceWhateverOpensItAgain) {
  const auto shownCount = [] { return ShownWindowCount("frmMapPro"); };
  Item("mnuFileMap")->trigger();  // F8
  QPointer<terrain::frmMapPro> first = qobject_cast<terrain::frmMapPro*>(ShownWindow("frmMapPro"));
  ASSERT_NE(first, nullptr);
  first->Text3->setText(QStringLiteral("777"));
  Item("mnuFileMap")->trigger();  // the command again, nothing having closed the window (the key, the menu and a toolbar button close it first)
  EXPECT_EQ(shownCount(), 1);
  EXPECT_EQ(ShownWindow("frmMapPro"), first);
  EXPECT_EQ(first->Text3->text(), QStringLiteral("777"));

  pictures::PicturePorts().ShowMapPropertiesAt(8.25f, 46.75f);  // a picture's double click
  EXPECT_EQ(shownCount(), 1);
  EXPECT_EQ(first->Text1->text().toDouble(), 8.25);
  EXPECT_EQ(first->Text2->text().toDouble(), 46.75);
  EXPECT_EQ(first->Text3->text(), QStringLiteral("777"));

  terrain::MapHistoryEntry entry;
  entry.CentreLongitude = 7.5f;
  entry.CentreLatitude = 45.5f;
  entry.nx = 300;
  entry.ny = 200;
  entry.SizeKm = 12;
  terrain::frmMapPro::ShowHistoryEntry(main.get(), QStringLiteral("history"), entry);  // previous map
  EXPECT_EQ(shownCount(), 1);
  EXPECT_EQ(first->Text3->text(), QStringLiteral("300"));
  EXPECT_EQ(first->windowTitle(), QStringLiteral("history"));

  CloseWindows("frmMapPro");
  Item("mnuFileMap")->trigger();  // once closed, F8 opens a window again
  EXPECT_EQ(shownCount(), 1);
  EXPECT_TRUE(messages.isEmpty());
}

// A menu item's key runs it as its menu does, the top menu opened first: F8
// and then F9 over a map picture show the modal proposal alone, the modeless
// map properties F8 opened being closed first, as opening the Edit menu
// closes it (it stayed under the proposal, both editing the one pending map).
TEST_F(MainWindowBindingTest, AnItemsKeyClosesTheFloatingWindowsAsItsMenuDoes) {
  ASSERT_NE(MapPictureActive(), nullptr);
  const auto shownCount = [] { return ShownWindowCount("frmMapPro"); };
  PressInMain(Qt::Key_F8);
  QPointer<QWidget> modeless = ShownWindow("frmMapPro");
  ASSERT_NE(modeless, nullptr);
  ASSERT_FALSE(modeless->isModal());

  int shownWithProposal = -1;
  bool modelessShown = true;
  QObject guard;
  QTimer::singleShot(20, &guard, [&] {
    if (auto* d = qobject_cast<terrain::frmMapPro*>(QApplication::activeModalWidget())) {
      shownWithProposal = shownCount();
      modelessShown = modeless && modeless->isVisible();
      d->reject();
    }
  });
  PressInMain(Qt::Key_F9);
  EXPECT_EQ(shownWithProposal, 1);  // -1: no proposal shown
  EXPECT_FALSE(modelessShown);
  EXPECT_TRUE(messages.isEmpty());
}

// Ctrl+I over a picture without a georeference opens the custom georeference
// window; pressed again it gives one window, as the menu does.
TEST_F(MainWindowBindingTest, PictureKeyPressedTwiceLeavesOneCustomGeoreferenceWindow) {
  SmallMap();
  ASSERT_NE(PlainPictureActive(*main), nullptr);
  const auto press = [&] {
    PressInMain(Qt::Key_I, Qt::ControlModifier);
    QApplication::processEvents();
  };
  press();
  ASSERT_EQ(ShownWindowCount("frmCustom"), 1);
  press();
  EXPECT_EQ(ShownWindowCount("frmCustom"), 1);
  CloseWindows("frmCustom");
}

// Edit > fit the map to the units: the map dialog, modal, proposes the
// centre of the visible net's units and the size with its margin.
TEST_F(MainWindowBindingTest, FitMapToUnitsProposesTheUnitsAreaInTheMapDialog) {
  SmallMap();  // 5 x 5: the aspect of a square grid
  network::ResetNetworkState();
  network::AllocateNetworkArrays(2, 3, 1);
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[1].Longitude = 10.0f, s.Units[1].Latitude = 45.0f;
  s.Units[2].Longitude = 10.2f, s.Units[2].Latitude = 45.1f;
  s.Units[3].Longitude = 30.0f, s.Units[3].Latitude = 30.0f;  // only in a hidden net
  s.NetMembership(1, 1) = s.NetMembership(1, 2) = 0x80;
  s.NetMembership(2, 3) = 0x80;
  s.Nets[1].TopologyFlags = 0x100;
  s.Nets[2].TopologyFlags = 0;
  QStringList texts;
  QTimer::singleShot(20, [&] {
    if (auto* d = qobject_cast<terrain::frmMapPro*>(QApplication::activeModalWidget())) {
      texts << d->Text1->text() << d->Text2->text() << d->Text6->text();
      d->reject();
    }
  });
  Item("mnuFitMapUnits")->trigger();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("10.1"), QStringLiteral("45.05"), QStringLiteral("17.27")}));
  network::ResetNetworkState();
}

TEST_F(MainWindowBindingTest, AMapLoadUpdatesTheJobSizes) {
  EXPECT_EQ(core::CurrentJobUi().ElevationGridLastRow(), -1);  // no map yet
  terrain::TerrainState().UseLandCover = 0;  // no land-cover tiles to fetch
  terrain::TerrainState().ElevationGrid.Resize(400, 300);
  const QString path = Path(QStringLiteral("area.map"));
  ASSERT_TRUE(terrain::SaveMapFile(path));
  terrain::TerrainState().ElevationGrid.Resize(20, 10);
  EXPECT_EQ(core::CurrentJobUi().ElevationGridLastColumn(), 19);

  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest&) { return path; };
  core::SetDialogRunner(runner);
  Item("mnuFileOpenMap")->trigger();
  ASSERT_EQ(messages.size(), 1);  // the report of the loaded map
  EXPECT_EQ(core::CorePorts().ElevationGridLastColumn(), 399);
  EXPECT_EQ(core::CorePorts().ElevationGridLastRow(), 299);
  EXPECT_EQ(core::CurrentJobUi().ElevationGridLastRow(), 299);
}

// The project file names its map: a map opened or saved under another name
// than the project's is an edit of the project, offered for saving at exit
// or at opening another project. The project's own map opened or saved
// again, a cancelled dialog and a failed load leave the network unmarked.
TEST_F(MainWindowBindingTest, AMapOpenedOrSavedUnderAnotherNameMarksTheNetworkChanged) {
  terrain::TerrainState().UseLandCover = 0;  // no land-cover tiles to fetch
  SmallMap();
  const QString own = Path(QStringLiteral("own.map")), other = Path(QStringLiteral("other.map"));
  network::NetworkStateRecord& s = network::NetworkState();
  s.MapFileName = own;
  ASSERT_TRUE(terrain::SaveMapFile(own));
  ASSERT_TRUE(terrain::SaveMapFile(other));
  s.MapFileName = own;
  s.NetworkChanged = 0;

  QString chosen;
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest&) { return chosen; };
  core::SetDialogRunner(runner);
  struct Case {
    const char* what;
    const char* command;
    QString path;
    int16_t changed;
  };
  const Case cases[] = {
      {"the project's own map opened again", "mnuFileOpenMap", own, 0},
      {"the project's own map saved again", "mnuFileSaveMap", own, 0},
      {"open cancelled", "mnuFileOpenMap", QString(), 0},
      {"save cancelled", "mnuFileSaveMap", QString(), 0},
      {"a map that cannot be read", "mnuFileOpenMap", Path(QStringLiteral("missing.map")), 0},
      {"another map opened", "mnuFileOpenMap", other, -1},
      {"the map saved under another name", "mnuFileSaveMap", Path(QStringLiteral("copy.map")), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.MapFileName = own;
    s.NetworkChanged = 0;
    chosen = c.path;
    Item(c.command)->trigger();
    EXPECT_EQ(s.NetworkChanged, c.changed);
    EXPECT_EQ(s.MapFileName, c.changed ? c.path : own);
  }
  network::ResetNetworkState();
}

TEST_F(MainWindowBindingTest, ExtractionFromTheMenuUpdatesJobSizesHistoryMenusAndToolbar) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  terrain::InternetSettings().SRTMinternet = terrain::kLocalOnly;
  terrain::TerrainState().UseLandCover = 0;
  terrain::SetMapDialogModalRunnerForTests([](QDialog*) { return int(QDialog::Rejected); });
  EXPECT_FALSE(Item("mnuFileMapPrev")->isEnabled());
  const QImage inactivePrevious = main->Image1[9]->pixmap().toImage();

  auto extract = [&](const char* size, const char* width, const char* height) {
    Item("mnuFileMap")->trigger();
    auto* dialog = qobject_cast<terrain::frmMapPro*>(ShownWindow("frmMapPro"));
    ASSERT_NE(dialog, nullptr);
    dialog->Text1->setText(QStringLiteral("9.5"));
    dialog->Text2->setText(QStringLiteral("47.5"));
    dialog->Text6->setText(QString::fromLatin1(size));
    dialog->Text3->setText(QString::fromLatin1(width));
    dialog->Text4->setText(QString::fromLatin1(height));
    dialog->Combo1[0]->setCurrentIndex(terrain::kLayerSrtm);
    dialog->Text7[0]->setText(QFileInfo(tile).absolutePath());
    dialog->Command5->click();
    QApplication::processEvents();
  };
  extract("20", "120", "100");
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(ShownWindow("frmMapPro"), nullptr);  // the dialog unloads itself
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(main->menu[1]->menuAction()->isEnabled());  // the job ended
  EXPECT_EQ(core::CorePorts().ElevationGridLastColumn(), 119);
  EXPECT_EQ(core::CorePorts().ElevationGridLastRow(), 99);
  EXPECT_TRUE(Item("mnuFileMapPrev")->isEnabled());
  EXPECT_TRUE(Item("mnuFileMapNext")->isEnabled());

  extract("10", "60", "50");
  EXPECT_EQ(core::CorePorts().ElevationGridLastRow(), 49);
  ASSERT_EQ(terrain::MapHistory().entries.size(), 2u);
  // Second of two maps: the previous-map button is active.
  EXPECT_NE(main->Image1[9]->pixmap().toImage(), inactivePrevious);

  // Previous map (menu, then toolbar): the dialog opens on the first map.
  Item("mnuFileMapPrev")->trigger();
  auto* shown = qobject_cast<terrain::frmMapPro*>(ShownWindow("frmMapPro"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->windowTitle(), terrain::MapHistoryCaption());
  EXPECT_EQ(shown->Text3->text(), QStringLiteral("120"));
  EXPECT_EQ(main->Image1[9]->pixmap().toImage(), inactivePrevious);  // first entry: previous inactive
  CloseWindows("frmMapPro");
  main->Image1_Click(10);  // next map from the toolbar
  shown = qobject_cast<terrain::frmMapPro*>(ShownWindow("frmMapPro"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Text3->text(), QStringLiteral("60"));
}

// The map properties window stays open beside the main window; a study
// started meanwhile (F3 from the main window) locks the interface but not
// that window. Its Extract then ran a second job inside the study: the grid
// the study's workers read was replaced, and the study ended as stopped by
// the user. While a job runs Extract is refused; after the job it works.
TEST_F(MainWindowBindingTest, OpenMapPropertiesCannotExtractWhileAJobRuns) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  terrain::InternetSettings().SRTMinternet = terrain::kLocalOnly;
  terrain::TerrainState().UseLandCover = 0;
  terrain::SetMapDialogModalRunnerForTests([](QDialog*) { return int(QDialog::Rejected); });
  SmallMap();
  Item("mnuFileMap")->trigger();
  auto* dialog = qobject_cast<terrain::frmMapPro*>(ShownWindow("frmMapPro"));
  ASSERT_NE(dialog, nullptr);
  dialog->Text1->setText(QStringLiteral("9.5"));
  dialog->Text2->setText(QStringLiteral("47.5"));
  dialog->Text6->setText(QStringLiteral("20"));
  dialog->Text3->setText(QStringLiteral("120"));
  dialog->Text4->setText(QStringLiteral("100"));
  dialog->Combo1[0]->setCurrentIndex(terrain::kLayerSrtm);
  dialog->Text7[0]->setText(QFileInfo(tile).absolutePath());

  core::BeginJob(11);  // a coverage study runs
  const QPointer<terrain::frmMapPro> held(dialog);
  dialog->Command5->click();
  QApplication::processEvents();
  if (held) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);  // Extract is the default button
    QApplication::sendEvent(dialog, &enter);
    QApplication::processEvents();
  }
  EXPECT_EQ(terrain::TerrainState().ElevationGrid.width(), 5);  // the study's map is untouched
  EXPECT_EQ(core::JobState(), 11);                              // and the study still runs
  ASSERT_TRUE(held);
  EXPECT_EQ(ShownWindow("frmMapPro"), dialog);
  core::EndJob();

  dialog->Command5->click();  // after the job, Extract works again
  QApplication::processEvents();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(terrain::TerrainState().ElevationGrid.width(), 120);
  EXPECT_EQ(core::JobState(), 0);
}

// Only Stop ends a job. The map-properties window left open beside a running
// study closes by its Cancel without ending the study, and its coordinate
// entry (whose OK hands its answer back through the job state) is greyed
// with Extract; after the job both work as before.
TEST_F(MainWindowBindingTest, OpenMapPropertiesLeaveARunningJobToStop) {
  SmallMap();
  int entries = 0;
  const auto enter = terrain::TerrainPorts().EnterPosition;
  terrain::TerrainPorts().EnterPosition = [&entries](QWidget*, float*, float*) {
    ++entries;
    core::JobState() = 1;  // as the coordinate entry's OK does
    return true;
  };
  Item("mnuFileMap")->trigger();
  auto* dialog = qobject_cast<terrain::frmMapPro*>(ShownWindow("frmMapPro"));
  ASSERT_NE(dialog, nullptr);
  core::BeginJob(11);  // a coverage study runs
  dialog->Command4->click();
  EXPECT_EQ(entries, 0);
  EXPECT_EQ(core::JobState(), 11);
  dialog->Command6->click();
  QApplication::processEvents();
  EXPECT_EQ(ShownWindow("frmMapPro"), nullptr);  // Cancel still closes the window
  EXPECT_EQ(core::JobState(), 11);               // and the study still runs
  core::EndJob();

  Item("mnuFileMap")->trigger();  // after the job: the entry runs and Cancel resets the state
  dialog = qobject_cast<terrain::frmMapPro*>(ShownWindow("frmMapPro"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->Command4->isEnabled());
  dialog->Command4->click();
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(core::JobState(), 0);
  core::JobState() = 1;
  dialog->Command6->click();
  EXPECT_EQ(core::JobState(), 0);
  terrain::TerrainPorts().EnterPosition = enter;
}

// The custom georeference window's coordinate entry is greyed while a job
// runs, for the same reason: its OK's answer would end the job.
TEST_F(MainWindowBindingTest, OpenCustomGeoreferenceLeavesARunningJobToStop) {
  ASSERT_NE(PlainPictureActive(*main), nullptr);
  ASSERT_TRUE(main->RunCommand(QStringLiteral("mnuFilePic")));
  auto* custom = qobject_cast<pictures::frmCustom*>(ShownWindow("frmCustom"));
  ASSERT_NE(custom, nullptr);
  int entries = 0;
  const auto enter = terrain::TerrainPorts().EnterPosition;
  terrain::TerrainPorts().EnterPosition = [&entries](QWidget*, float*, float*) {
    ++entries;
    core::JobState() = 1;
    return true;
  };
  core::BeginJob(11);
  for (QPushButton* b : custom->Command6) b->click();
  EXPECT_EQ(entries, 0);
  EXPECT_EQ(core::JobState(), 11);
  core::EndJob();
  custom->Command6[1]->click();
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(core::JobState(), 0);
  terrain::TerrainPorts().EnterPosition = enter;
  custom->close();
}

// The custom georeference window also stays open beside the main window: a
// study started meanwhile (F3) would have its OK change the frame of the
// picture being drawn on. While a job runs OK is greyed; after it, it works.
TEST_F(MainWindowBindingTest, OpenCustomGeoreferenceCannotChangeTheFrameWhileAJobRuns) {
  ASSERT_NE(PlainPictureActive(*main), nullptr);
  ASSERT_TRUE(main->RunCommand(QStringLiteral("mnuFilePic")));
  auto* custom = qobject_cast<pictures::frmCustom*>(ShownWindow("frmCustom"));
  ASSERT_NE(custom, nullptr);
  EXPECT_TRUE(custom->Command8->isEnabled());

  core::BeginJob(11);  // a coverage study runs
  EXPECT_FALSE(custom->Command8->isEnabled());
  core::EndJob();
  EXPECT_TRUE(custom->Command8->isEnabled());
  custom->close();
}

TEST_F(MainWindowBindingTest, SrtmWarningNamesTheOptionsMenuPath) {
  ASSERT_TRUE(terrain::TerrainPorts().SrtmWarningHeading);
  EXPECT_EQ(terrain::TerrainPorts().SrtmWarningHeading(),
            QString::fromUtf8("گزینه - اینترنت - SRTM"));
  // The warning as the extraction shows it: a folder other than the local
  // SRTM folder while downloads are on.
  terrain::InternetSettings().SRTMinternet = 1;
  terrain::InternetSettings().SRTMlocalPath = Path(QStringLiteral("srtm/x.hgt"));
  bool optionsShown = false;
  core::SetMessageSink([this](const QString& prompt, int32_t) {
    messages << prompt;
    return int32_t(core::vbCancel);
  });
  terrain::ExtractionRequest request;
  request.showSrtmOptions = [&] { optionsShown = true; };
  request.layerTypes = {terrain::kLayerSrtm, 0, 0, 0, 0};
  request.layerFolders[0] = Path(QStringLiteral("elsewhere/"));
  core::JobControlSink sink;
  EXPECT_EQ(terrain::RunMapExtraction(request, sink), terrain::ExtractionOutcome::kCancelled);
  ASSERT_EQ(messages.size(), 1);
  // A sentence naming the typed folder, ending with where Cancel leads.
  EXPECT_TRUE(messages[0].contains(Path(QStringLiteral("elsewhere/")) + QStringLiteral("\r\n"))) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].endsWith(QString::fromUtf8("گزینه - اینترنت - SRTM"))) << messages[0].toStdString();
  EXPECT_TRUE(optionsShown);
}

TEST_F(MainWindowBindingTest, ElevationGridWindowFollowsTheViewMenuAndTheCursor) {
  SmallMap();
  ASSERT_TRUE(Item("mnuViewGrid")->isChecked());  // ticked at load
  const auto [lon, lat] = CellPosition(2, 2);
  Item("mnuViewGrid")->trigger();  // untick: no window
  EXPECT_FALSE(Item("mnuViewGrid")->isChecked());
  main->SetCursorPosition(lon, lat, false);
  EXPECT_EQ(terrain::frmGrid::Instance(), nullptr);

  Item("mnuViewGrid")->trigger();  // tick: the window shows the cells around the cursor
  terrain::frmGrid* grid = terrain::frmGrid::Instance();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->isVisible());
  EXPECT_EQ(grid->Label1[12]->text(), QStringLiteral("122"));
  EXPECT_EQ(grid->Label1[0]->text(), QStringLiteral("104"));  // two west, two north

  // The arrow keys move the cursor through the bound cursor procedure.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(grid, &right);
  EXPECT_EQ(terrain::TerrainState().CursorGridX, 3);
  EXPECT_EQ(grid->Label1[12]->text(), QStringLiteral("132"));
  grid->Command2_Click();  // "+": the map centre
  EXPECT_EQ(terrain::TerrainState().CursorGridX, 2);

  // A menu closes the window and keeps the tick; the next move shows it again.
  main->menu_Click(1);
  QApplication::processEvents();
  EXPECT_EQ(ShownWindow("frmGrid"), nullptr);
  EXPECT_TRUE(Item("mnuViewGrid")->isChecked());
  main->Image1_Click(33);  // the toolbar's elevation-grid button
  ASSERT_NE(ShownWindow("frmGrid"), nullptr);
  // The close box unticks the menu.
  {
    QCloseEvent closeBox;
    QApplication::sendEvent(ShownWindow("frmGrid")->windowHandle(), &closeBox);
  }
  QApplication::processEvents();
  EXPECT_FALSE(Item("mnuViewGrid")->isChecked());
}

TEST_F(MainWindowBindingTest, CursorReadoutAndPosition) {
  SmallMap();
  core::ProgramSettings().CursorReadoutFlags = 4 + 8;
  const auto [lon, lat] = CellPosition(1, 3);
  main->SetCursorPosition(lon, lat, false);
  EXPECT_EQ(main->Label1->text(), QStringLiteral(" x=1 y=3 ") + QChar(0x00A0) + QString::fromUtf8("نقشه = 113m"));
  // Off the map: the outside text, and the grid cell stays.
  main->SetCursorPosition(lon + 5, lat, false);
  EXPECT_EQ(main->Label1->text(), QString::fromUtf8("<خارج از محدوده نقشه>"));
  EXPECT_EQ(terrain::TerrainState().CursorGridX, 1);
  EXPECT_EQ(terrain::TerrainState().CursorGridY, 3);
  // Map reference and position come first when their bits are set.
  core::ProgramSettings().CursorReadoutFlags = 1 + 2;
  main->SetCursorPosition(lon, lat, false);
  // Each position reads left to right inside the right-to-left line.
  EXPECT_TRUE(main->Label1->text().startsWith(
      core::RightToLeftLine(core::LeftToRightIsolate(geodesy::FormatLatitude(lat)) + QStringLiteral("  ") +
                            core::LeftToRightIsolate(geodesy::FormatLongitude(lon)) + QStringLiteral("  "))));
  EXPECT_TRUE(main->Label1->text().contains(geodesy::FormatMapReference(lon, lat)));

  const struct {
    float given, kept;
  } longitudes[] = {{190, -170}, {540, 180}, {-540, -180}, {180, 180}, {-180, -180}};
  for (const auto& c : longitudes) {
    main->SetCursorPosition(c.given, 10, false);
    EXPECT_FLOAT_EQ(geodesy::GeodesyState().CursorLongitude, c.kept) << c.given;
    EXPECT_EQ(main->DecLon->text(), QString::number(double(c.given)));  // as passed
  }
  EXPECT_EQ(main->DecLat->text(), QStringLiteral("10"));
  core::JobState() = 3;  // while a job runs the cursor stays
  main->SetCursorPosition(12, 11, false);
  EXPECT_FLOAT_EQ(geodesy::GeodesyState().CursorLatitude, 10);
  core::JobState() = 0;
  // Only bit 32: nothing on the grid.
  core::ProgramSettings().CursorReadoutFlags = 32;
  main->SetCursorPosition(lon, lat, false);
  EXPECT_EQ(main->Label1->text(), QString());

  // The map dialog's cursor button takes the cursor's position.
  main->SetCursorPosition(lon, lat, false);
  terrain::frmMapPro dialog(main.get());
  dialog.Command3->click();
  EXPECT_FLOAT_EQ(terrain::TerrainState().PendingMapRecord.CentreLongitude, lon);
  EXPECT_FLOAT_EQ(terrain::TerrainState().PendingMapRecord.CentreLatitude, lat);
}

// Answers the next input box with the text (or cancels it with a null text).
void AnswerNextInputBox(const QString& text, QString* prompt) {
  QTimer::singleShot(30, [text, prompt] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!box) return AnswerNextInputBox(text, prompt);
    *prompt = box->labelText();
    EXPECT_EQ(box->textEchoMode(), QLineEdit::Password);
    if (text.isNull()) return box->reject();
    box->setTextValue(text);
    box->accept();
  });
}

TEST_F(MainWindowBindingTest, HighestAndLowestPointOfTheActivePicture) {
  // A picture of the map, one pixel a cell: pixel (c, 4 - r) is cell (c, r).
  pictures::frmPic* picture = MapPictureActive();
  ASSERT_NE(picture, nullptr);
  const terrain::MapCorners& m = terrain::TerrainState().MapCorners;
  struct Case {
    const char* command;
    bool selection;
    int x, y;
  } cases[] = {
      {"mnuPeak", false, 4, 4},  // 144
      {"mnuLow", false, 0, 0},   // 100
      {"mnuPeak", true, 1, 1},   // within pixels 0 ... 1, 3 ... 4: 111
  };
  for (const Case& c : cases) {
    main->SetCursorPosition(m.Lon[0] - 1, m.Lat[2], false);  // elsewhere first (this hides a selection)
    picture->Shape2->setGeometry(0, 3, 1, 1);
    picture->Shape2->setVisible(c.selection);
    ASSERT_TRUE(main->RunCommand(QString::fromLatin1(c.command)));
    const auto [lon, lat] = CellPosition(c.x, c.y);
    EXPECT_NEAR(geodesy::GeodesyState().CursorLongitude, lon, 1e-5) << c.command << c.selection;
    EXPECT_NEAR(geodesy::GeodesyState().CursorLatitude, lat, 1e-5) << c.command << c.selection;
    // The message line shows the item's caption.
    EXPECT_EQ(testsupport::ShownLabelText(main->Label2), Item(c.command)->text().remove(QLatin1Char('&')));
  }
  picture->close();
}

TEST_F(MainWindowBindingTest, EncryptedArchiveAsksForItsPasswordInAnInputBox) {
  platform::ResetUnzipPasswordRefusedForTests();
  const QString zipPath = Path(QStringLiteral("tiles.zip"));
  {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    static const char kData[] = "elevations";
    zip_source_t* src = zip_source_buffer(za, kData, sizeof kData - 1, 0);
    const zip_int64_t index = zip_file_add(za, "N47E009.hgt", src, ZIP_FL_OVERWRITE);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, "secret"), 0);
    ASSERT_EQ(zip_close(za), 0);
  }
  const QString out = Path(QStringLiteral("out"));
  QDir().mkpath(out);
  QString prompt;
  AnswerNextInputBox(QStringLiteral("secret"), &prompt);
  EXPECT_TRUE(platform::UnzipToFolder(zipPath, out));
  EXPECT_EQ(prompt, QString::fromUtf8("لطفا رمز عبور خود را وارد نمایید!"));
  EXPECT_EQ(testsupport::ReadWholeFile(QDir(out).filePath(QStringLiteral("N47E009.hgt"))), QByteArray("elevations"));

  // Cancel: the extraction fails and no later archive of the run asks again.
  QFile::remove(QDir(out).filePath(QStringLiteral("N47E009.hgt")));
  AnswerNextInputBox(QString(), &prompt);
  EXPECT_FALSE(platform::UnzipToFolder(zipPath, out));
  EXPECT_TRUE(platform::UnzipPasswordRefused());
  EXPECT_FALSE(platform::UnzipToFolder(zipPath, out));  // refused before: no box this time
  platform::ResetUnzipPasswordRefusedForTests();
}

// Ends a program the test started (core::Main with the real windows): its
// main window deleted, the message box as it was, the program state reset.
void EndStartedProgram(mainwindow::frmMain* main, const core::MessageSink& oldSink) {
  core::StartupState().StartupFinished = 0;
  delete main;
  core::SetMessageSink(oldSink);
  core::SetJobUi(nullptr);
  core::SetRecentFilesUi(nullptr);
  ResetPorts();
  core::SetProgramFolderForTests(QString());
  core::SetSettingsFilePath(QString());
  core::MakerLibrary::Instance().SetLibraryPathForTests(QString());
  terrain::ResetTerrainState();
  network::ResetNetworkState();
}

// The program started with the real windows and the maker's library of this
// build in a fresh program folder, whose settings give a new user's home
// position and map size and whose landheight.dat holds `landHeights`; the
// messages it shows are kept. Ended with the test.
struct StartedProgram {
  // False when the maker's library is not built. `settings` are further
  // lines of zvw.ini.
  bool Start(const QByteArray& landHeights, const QByteArray& settings = {}) {
    const QString library = ProgramFolderOfThisBuild() + QStringLiteral("/libzvwdlx32.so");
    if (!QFile::exists(library)) return false;
    core::SetProgramFolderForTests(dir.path());
    core::SetRegistryFolderForTests(registry.path());
    core::MakerLibrary::Instance().SetLibraryPathForTests(library);
    core::SetSettingsFilePath(QString());
    EXPECT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(QStringLiteral("zvw.ini")),
                                            "HomeLat\t47.75\r\nHomeLon\t9.25\r\nHomeSize\t20\r\n" + settings));
    EXPECT_TRUE(testsupport::WriteWholeFile(LandHeightFile(), landHeights));
    core::ResetJobControl();
    core::ResetProgramSettings();
    core::ResetTextState();
    core::StartupState() = {};
    core::RecentFiles() = {};
    terrain::ResetTerrainState();
    zvwirn::RegisterProgramSettings();
    terrain::ResetLandCoverTable();
    ResetCursor();
    old = core::SetMessageSink([this](const QString& p, int32_t) {
      messages.push_back(p);
      return int32_t(core::vbYes);
    });
    started = true;
    EXPECT_TRUE(core::Main(startup));
    return true;
  }
  QString LandHeightFile() const { return QDir(dir.path()).filePath(QStringLiteral("landheight.dat")); }
  ~StartedProgram() {
    if (started) EndStartedProgram(startup.mainWindow(), old);
  }
  QTemporaryDir dir, registry;
  std::vector<QString> messages;
  core::MessageSink old;
  mainwindow::ProgramStartup startup{zvwirn::ComposeProgram};
  bool started = false;
};

// Start-up with the real windows and the maker's library of this build: the
// land-cover classes, the land-height file named by the settings and the
// cursor at the map centre.
TEST(ProgramStartupTest, StartUpSetsUpLandCoverAndPutsTheCursorAtTheMapCentre) {
  QByteArray heights;
  for (int i = 0; i < 15; ++i) heights += "42,100\r\n";
  StartedProgram program;
  if (!program.Start(heights)) GTEST_SKIP() << "maker's library not built";
  if (HasFailure()) return;
  const std::vector<QString>& messages = program.messages;
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(terrain::LandCoverTable().LandCoverNames[1].isEmpty());  // classes set up
  EXPECT_TRUE(terrain::LandCoverTable().LandHeightTableReady);
  EXPECT_FLOAT_EQ(float(terrain::LandCoverTable().ClutterHeights[3]), 42);  // from landheight.dat
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  EXPECT_FLOAT_EQ(t.MapRecord.CentreLongitude, 9.25f);
  EXPECT_FLOAT_EQ(t.MapRecord.CentreLatitude, 47.75f);
  EXPECT_FLOAT_EQ(t.MapRecord.SizeKm, 20);
  EXPECT_EQ(t.MapRecord.Mapmode, 5);
  EXPECT_EQ(t.ElevationGrid.width(), 514);  // indices 0 to 513
  EXPECT_EQ(t.ElevationGrid.height(), 514);
  EXPECT_EQ(t.LandCoverGrid.width(), t.UseLandCover != 0 ? 514 : 1);
  EXPECT_FLOAT_EQ(geodesy::GeodesyState().CursorLongitude, 9.25f);
  EXPECT_FLOAT_EQ(geodesy::GeodesyState().CursorLatitude, 47.75f);
  EXPECT_TRUE(core::CorePorts().ElevationGridLastRow);  // bound at start-up
}

// A land-height file with a row of no number ("l5" typed for 15) is refused
// at start-up, as the data options and a project refuse it: one message
// names the file and its line, and the clutter table keeps its built-in
// heights, where the row's class went without clutter in silence.
TEST(ProgramStartupTest, StartUpRefusesALandHeightFileWithARowOfNoNumber) {
  QByteArray heights;
  for (int i = 0; i < 15; ++i) heights += i == 3 ? "l5,100\r\n" : "42,100\r\n";
  StartedProgram program;
  if (!program.Start(heights)) GTEST_SKIP() << "maker's library not built";
  if (HasFailure()) return;
  ASSERT_EQ(program.messages.size(), 1u);
  const QString& message = program.messages[0];
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(program.LandHeightFile()))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("4: l5,100"))) << message.toStdString();
  EXPECT_TRUE(terrain::LandCoverTable().LandHeightTableReady);
  EXPECT_FLOAT_EQ(float(terrain::LandCoverTable().ClutterHeights[3]), 15);  // built in, not 0
  EXPECT_FLOAT_EQ(float(terrain::LandCoverTable().ClutterHeights[2]), 25);  // nothing of the file
}

// A land-height file whose row 4 holds "l5" typed for 15, and a project in
// `folder` that names the program's land-height file.
QByteArray HeightsWithARowOfNoNumber() {
  QByteArray heights;
  for (int i = 0; i < 15; ++i) heights += i == 3 ? "l5,100\r\n" : "42,100\r\n";
  return heights;
}
QString WriteProjectNamingTheLandHeightFile(const StartedProgram& program, const QTemporaryDir& folder) {
  const QString project = QDir(folder.path()).filePath(QStringLiteral("p.net"));
  network::NetworkFileContents c;
  network::AllocateNetworkArrays(c.model, 1, 2, 1);
  c.LandHeightFileName = program.LandHeightFile();
  EXPECT_TRUE(testsupport::WriteWholeFile(project, network::EncodeNetworkFile(c)));
  return project;
}

// The last project names the same land-height file, which start-up has just
// refused: the file is said once, not a second time as the project opens.
TEST(ProgramStartupTest, StartUpSaysARefusedLandHeightFileOnceWhenTheLastProjectNamesIt) {
  const QByteArray heights = HeightsWithARowOfNoNumber();
  QTemporaryDir projectDir;
  StartedProgram program;
  const QString project = WriteProjectNamingTheLandHeightFile(program, projectDir);
  if (!program.Start(heights, "LastProject\t" + QFile::encodeName(project) + "\r\n")) GTEST_SKIP() << "maker's library not built";
  if (HasFailure()) return;
  EXPECT_EQ(network::NetworkState().ProjectFileName, project);
  ASSERT_EQ(program.messages.size(), 1u);
  EXPECT_TRUE(program.messages[0].contains(QStringLiteral("4: l5,100"))) << program.messages[0].toStdString();
  EXPECT_FLOAT_EQ(float(terrain::LandCoverTable().ClutterHeights[3]), 15);  // built in
}

// Start-up opens no project after refusing the land-height file; a project
// the user opens later that names the same file says that it is refused
// again, as any project naming such a file does: nothing of start-up's one
// message stands for it.
TEST(ProgramStartupTest, AProjectOpenedAfterStartUpSaysTheRefusedLandHeightFileItNames) {
  const QByteArray heights = HeightsWithARowOfNoNumber();
  QTemporaryDir projectDir;
  StartedProgram program;
  const QString project = WriteProjectNamingTheLandHeightFile(program, projectDir);
  if (!program.Start(heights, "LastProject\t\r\n")) GTEST_SKIP() << "maker's library not built";
  if (HasFailure()) return;
  ASSERT_EQ(program.messages.size(), 1u);
  network::OpenNetworkFile(project);
  EXPECT_EQ(network::NetworkState().ProjectFileName, project);
  ASSERT_EQ(program.messages.size(), 2u);
  EXPECT_TRUE(program.messages[1].contains(QStringLiteral("4: l5,100"))) << program.messages[1].toStdString();
  EXPECT_FLOAT_EQ(float(terrain::LandCoverTable().ClutterHeights[3]), 15);  // built in
}

// The program started on a copy of the demo project, as the command line
// names it, with the real windows and the maker's library of this build; its
// state reset before and after.
struct DemoStartup {
  QTemporaryDir dir, registry, project;
  core::MessageSink old;
  mainwindow::ProgramStartup startup{zvwirn::ComposeProgram};
  mainwindow::frmMain* main = nullptr;

  // False when the maker's library is not built.
  bool Start() {
    const QString library = ProgramFolderOfThisBuild() + QStringLiteral("/libzvwdlx32.so");
    if (!QFile::exists(library)) return false;
    begun = true;
    core::SetProgramFolderForTests(dir.path());
    core::SetRegistryFolderForTests(registry.path());
    core::MakerLibrary::Instance().SetLibraryPathForTests(library);
    core::SetSettingsFilePath(QString());
    core::ResetJobControl();
    core::ResetProgramSettings();
    core::ResetTextState();
    core::StartupState() = {};
    core::StartupState().MainCommandLine = zvwirn::testing::CopyDemoProject(project.path());
    core::RecentFiles() = {};
    terrain::ResetTerrainState();
    network::ResetNetworkState();
    zvwirn::RegisterProgramSettings();
    ResetCursor();
    old = core::SetMessageSink([](const QString&, int32_t) { return int32_t(core::vbYes); });
    started = core::Main(startup);
    main = startup.mainWindow();
    return true;
  }
  ~DemoStartup() {
    if (begun) EndStartedProgram(main, old);
  }
  bool begun = false, started = false;
};

// The demo project opened at start-up shows its whole 500 x 500 map picture
// where the work area has room, inside the work area (it once opened in the
// 370 x 167 first size of a new picture window, a corner of the map).
TEST(ProgramStartupTest, TheDemoPictureOpensWholeInsideTheWorkArea) {
  DemoStartup demo;
  if (!demo.Start()) GTEST_SKIP() << "maker's library not built";
  ASSERT_TRUE(demo.started);
  mainwindow::frmMain* main = demo.main;
  ASSERT_TRUE(main);
  const QList<QMdiSubWindow*> windows = main->mdiArea->subWindowList(QMdiArea::CreationOrder);
  ASSERT_FALSE(windows.isEmpty());
  auto* picture = qobject_cast<pictures::frmPic*>(windows.front()->widget());
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->Picture1->size(), QSize(500, 500));
  const QRect area = main->mdiArea->viewport()->rect();
  const QRect place = windows.front()->geometry();
  EXPECT_TRUE(area.contains(place)) << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
  // Each direction shows the whole picture, or the window fills the work area
  // in that direction (a small screen) and scrolls.
  const QSize frame = place.size() - picture->QWidget::size();
  if (500 + frame.width() <= area.width()) EXPECT_TRUE(picture->HScroll1->isHidden());
  else EXPECT_EQ(place.width(), area.width());
  if (500 + frame.height() <= area.height()) EXPECT_TRUE(picture->VScroll1->isHidden());
  else EXPECT_EQ(place.height(), area.height());
  EXPECT_GE(place.width(), std::min(500, area.width()));
}

// Started on the demo project, the keyboard is in its picture: an arrow key
// moves the cursor a pixel from the map's centre, where start-up put it. The
// main window, disabled while the project opened, came back with no control
// holding the keyboard (its activation, while it was disabled, found none to
// give it to): the arrow keys, Ctrl+1 and Escape did nothing until a Tab or a
// click.
TEST(ProgramStartupTest, TheKeyboardIsInTheDemoPictureAfterStartUp) {
  DemoStartup demo;
  if (!demo.Start()) GTEST_SKIP() << "maker's library not built";
  ASSERT_TRUE(demo.started);
  ASSERT_TRUE(demo.main);
  const QList<QMdiSubWindow*> windows = demo.main->mdiArea->subWindowList(QMdiArea::CreationOrder);
  ASSERT_FALSE(windows.isEmpty());
  QWidget* picture = windows.front()->widget();
  // The control the window gives the keyboard whenever it is active, as
  // start-up leaves it (the offscreen platform activates the window only
  // once events run, when it is enabled again; a desktop activates it at
  // once, while it is still disabled).
  QWidget* keyboard = demo.main->focusWidget();
  ASSERT_NE(keyboard, nullptr);
  EXPECT_TRUE(keyboard == picture || picture->isAncestorOf(keyboard))
      << keyboard->metaObject()->className() << " " << keyboard->objectName().toStdString();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), demo.main);
  ASSERT_EQ(QApplication::focusWidget(), keyboard);
  const float before = geodesy::GeodesyState().CursorLongitude;
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(keyboard, &left);
  EXPECT_LT(geodesy::GeodesyState().CursorLongitude, before);
}

using testsupport::MainWindowTest;

// The main window with the whole program plugged in.
struct OpenMainWindow : testsupport::OpenMainWindow {
  OpenMainWindow() : testsupport::OpenMainWindow(zvwirn::ComposeProgram) {}
};

// Closes the next modal dialog once it shows and remembers its name.
void RejectNextDialog(QString* name) {
  QTimer::singleShot(30, [name] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      *name = d->objectName();
      d->reject();
    } else {
      RejectNextDialog(name);
    }
  });
}

// Presses a button of the save-files window once it shows modally.
void AnswerSaveFiles(const char* button, bool* shown, bool* mapTicked) {
  QTimer::singleShot(10, [=] {
    auto* d = qobject_cast<network::frmSaveNet*>(QApplication::activeModalWidget());
    if (!d) {
      AnswerSaveFiles(button, shown, mapTicked);
      return;
    }
    *shown = true;
    *mapTicked = d->List1->count() > 1 && d->List1->item(1)->checkState() == Qt::Checked;
    d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  });
}

// A changed map brings the project's save-files window when the program
// closes, with the map ticked; a cancel there (also a cancelled file dialog)
// keeps the program running with its timer, after the settings have been
// written.
TEST_F(MainWindowTest, ExitOffersTheChangedMapAndItsCancelKeepsTheProgramRunning) {
  terrain::ResetTerrainState();
  network::ResetNetworkState();
  network::AllocateNetworkArrays(2, 3, 2);
  terrain::TerrainState().ElevationGrid.Resize(20, 10);
  const QString netPath = QDir(dir.path()).filePath(QStringLiteral("project.net"));
  const QString mapPath = QDir(dir.path()).filePath(QStringLiteral("changed.map"));
  QString dialogAnswer;
  int dialogs = 0;
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest&) {
    ++dialogs;
    return dialogAnswer;
  };
  const core::DialogRunner oldRunner = core::SetDialogRunner(runner);
  struct Case {
    const char* button;   // the save-files window's button
    const char* dialog;   // path the map's save dialog returns
    bool exits;
    bool saved;
  } cases[] = {
      {"Command3", "", false, false},             // cancel
      {"Command1", "", false, false},             // yes, the map's dialog cancelled
      {"Command1", "changed.map", true, true},    // yes, the map named
      {"Command2", "", true, false},              // no
  };
  for (const Case& c : cases) {
    QFile::remove(mapPath);
    QFile::remove(Ini());
    ASSERT_TRUE(testsupport::WriteWholeFile(Ini(), ""));
    ASSERT_TRUE(testsupport::WriteWholeFile(netPath, ""));
    network::NetworkState().ProjectFileName = netPath;
    network::NetworkState().MapFileName = QStringLiteral("changed.map");
    terrain::TerrainState().MapModified = -1;
    messages.clear();
    dialogs = 0;
    dialogAnswer = *c.dialog ? mapPath : QString();
    OpenMainWindow m;
    core::StartupState().StartupFinished = -1;
    m.w.Timer1->start(200);
    answer = core::vbYes;  // the exit question
    bool shown = false, mapTicked = false;
    AnswerSaveFiles(c.button, &shown, &mapTicked);
    m.w.close();
    const std::string label = std::string(c.button) + " " + c.dialog;
    EXPECT_TRUE(shown) << label;
    EXPECT_TRUE(mapTicked) << label;
    ASSERT_EQ(messages.size(), 1u) << label;  // the exit question alone
    EXPECT_EQ(dialogs, QLatin1String(c.button) == QLatin1String("Command1") ? 1 : 0) << label;
    EXPECT_EQ(m.w.isVisible(), !c.exits) << label;
    EXPECT_EQ(m.w.ExitCancelled, !c.exits) << label;
    EXPECT_EQ(m.w.Timer1->isActive(), !c.exits) << label;  // a program that goes on keeps its timer
    EXPECT_EQ(core::JobState(), 0) << label;
    EXPECT_EQ(QFile::exists(mapPath), c.saved) << label;
    EXPECT_EQ(QFileInfo(netPath).size() > 0, c.saved) << label;  // the network file comes last
    EXPECT_EQ(terrain::TerrainState().MapModified != 0, !c.saved) << label;
    EXPECT_NE(Setting("ActBut"), QStringLiteral("<none>")) << label;  // written before the offer
    core::StartupState().StartupFinished = 0;
  }
  core::SetDialogRunner(oldRunner);
  terrain::ResetTerrainState();
  network::ResetNetworkState();
}

// Without a picture window the commands on the active picture do nothing and
// say nothing: no message, no window, no job left running.
TEST_F(MainWindowTest, PictureCommandsWithoutAPictureDoNothing) {
  OpenMainWindow m;
  const struct {
    const char* name;
    int index;
  } commands[] = {{"mnuEditCopy", -1},   {"mnuEditPaste", -1}, {"mnuCorners", -1}, {"mnuFileSavePic", -1},
                  {"mnuObjects", 1},     {"mnuObjects", 5},    {"mnuLegend", -1},  {"mnuFitpic", -1},
                  {"mnuPeak", -1},       {"mnuLow", -1},       {"mnuViewFull", -1}, {"mnuFilePrint", -1},
                  {"mnuCov", 1},         {"mnuCov", 2},        {"mnuCov", 5},      {"mnuCov", 6}};
  // The closers below belong to this test: ended with it, none of them fires
  // in the next test and closes the dialog that one opens (the next tests'
  // GPS options or save-files window, run in one process, were closed so).
  QObject scope;
  for (const auto& c : commands) {
    const QString name = QString::fromLatin1(c.name);
    if (!m.w.HasCommand(name)) continue;  // its subsystem is not in this build
    // A dialog that should not have opened is closed and named (the timer
    // may fire after this iteration, so it holds its own copy of the name).
    auto shown = std::make_shared<QString>();
    QTimer::singleShot(50, &scope, [shown] {
      if (QWidget* d = QApplication::activeModalWidget()) {
        *shown = d->objectName();
        d->close();
      }
    });
    messages.clear();
    m.w.RunCommand(name, c.index);
    QApplication::processEvents();
    EXPECT_TRUE(messages.empty()) << c.name << " " << c.index;
    EXPECT_TRUE(shown->isEmpty()) << c.name << " " << c.index << " showed " << shown->toStdString();
    EXPECT_EQ(core::JobState(), 0) << c.name << " " << c.index;
    EXPECT_TRUE(m.w.Children().empty()) << c.name << " " << c.index;
  }
}

// The status lamps' labels run the GPS options and the monitor, as their
// menu items do; while a job runs (its menus disabled) they do nothing: the
// GPS options' replay would start a job inside the job and end it, and their
// OK would clear the pictures' overlays under the study.
TEST_F(MainWindowTest, LampLabelsOpenNothingWhileAJobRuns) {
  OpenMainWindow m;
  m.w.setEnabled(true);
  auto shown = std::make_shared<QStringList>();
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [shown] {
    if (QWidget* d = QApplication::activeModalWidget()) {
      *shown << d->objectName();
      d->close();
    }
  });
  closer.start(20);
  const auto monitorShown = [] { return ShownWindow("frmDebug") != nullptr; };

  core::BeginJob(11);  // a coverage study runs
  for (int i = 0; i < 3; ++i) m.w.Label3_DblClick(i);
  QApplication::processEvents();
  EXPECT_TRUE(shown->isEmpty()) << shown->join(QLatin1Char(',')).toStdString();
  EXPECT_FALSE(monitorShown());
  EXPECT_EQ(core::JobState(), 11);
  core::EndJob();

  m.w.Label3_DblClick(0);  // after the job: the GPS options
  EXPECT_EQ(*shown, QStringList{QStringLiteral("frmGPS")});
  m.w.Label3_DblClick(1);  // and the monitor
  EXPECT_TRUE(monitorShown());
  CloseWindows("frmDebug");
}

// A recent file opens unless it is the open project: after a new network
// the project before it can be opened again from the list. An entry whose
// file has gone since start-up is said, naming it and why, and stays in the
// list; its click did nothing without a word.
TEST_F(MainWindowTest, RecentFileOpensUnlessItIsTheOpenProjectOrGone) {
  network::ResetNetworkState();
  OpenMainWindow m;
  QStringList opened;
  const auto oldOpen = core::CorePorts().OpenNetworkFile;
  core::CorePorts().OpenNetworkFile = [&](const QString& path, bool) { opened << path; };
  const QString old = QDir(dir.path()).filePath(QStringLiteral("old.net"));
  const QString new1 = QDir(dir.path()).filePath(QStringLiteral("new1.net"));
  const QString gone = QDir(dir.path()).filePath(QStringLiteral("gone.net"));
  ASSERT_TRUE(testsupport::WriteWholeFile(old, "x"));
  ASSERT_TRUE(testsupport::WriteWholeFile(new1, "x"));
  core::RecentFiles() = {};
  core::RecentFiles()[0] = old;
  core::RecentFiles()[1] = new1;
  core::RecentFiles()[3] = gone;
  core::ProgramSettings().LastProject = old;  // a new project does not change it
  network::NetworkState().ProjectFileName = new1;
  m.w.mnuFileMRU_Click(1);  // the open project: nothing
  m.w.mnuFileMRU_Click(2);  // an empty entry: nothing
  EXPECT_TRUE(messages.empty());
  m.w.mnuFileMRU_Click(3);  // gone: said
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(gone + QStringLiteral(": "))) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << messages[0].toStdString();
  EXPECT_EQ(core::RecentFiles()[3], gone);
  m.w.mnuFileMRU_Click(0);
  EXPECT_EQ(opened, QStringList{old});
  core::CorePorts().OpenNetworkFile = oldOpen;
  network::ResetNetworkState();
}

// Ctrl+S shows the save-files window; an unchanged project closes without it.
TEST_F(MainWindowTest, SaveCommandShowsTheSaveFilesWindowAndAnUnchangedProjectClosesWithoutIt) {
  terrain::ResetTerrainState();
  network::ResetNetworkState();
  OpenMainWindow m;
  m.w.setEnabled(true);  // as start-up leaves it: a disabled window's menu items do nothing
  EXPECT_EQ(m.w.Item(QStringLiteral("mnuFileSaveAll"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  bool shown = false, mapTicked = false;
  AnswerSaveFiles("Command2", &shown, &mapTicked);
  m.w.Item(QStringLiteral("mnuFileSaveAll"))->trigger();
  EXPECT_TRUE(shown);
  core::StartupState().StartupFinished = -1;
  answer = core::vbYes;
  m.w.close();  // nothing changed, no new picture: no window, the program ends
  EXPECT_FALSE(m.w.ExitCancelled);
  core::StartupState().StartupFinished = 0;
  network::ResetNetworkState();
}


TEST_F(MainWindowTest, OpenMapReportsTheGridOrTheFailure) {
  OpenMainWindow m;
  m.w.setEnabled(true);  // as start-up leaves it: a disabled window's menu items do nothing
  terrain::ResetTerrainState();
  terrain::TerrainState().UseLandCover = 0;  // no land-cover tiles to fetch
  terrain::TerrainState().ElevationGrid.Resize(400, 300);
  const QString good = QDir(dir.path()).filePath(QStringLiteral("area.map"));
  ASSERT_TRUE(terrain::SaveMapFile(good));
  const QString bad = QDir(dir.path()).filePath(QStringLiteral("bad.map"));
  ASSERT_TRUE(testsupport::WriteWholeFile(bad, "not a map"));
  terrain::ResetTerrainState();
  terrain::TerrainState().UseLandCover = 0;

  QString answerPath;
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest&) { return answerPath; };
  const core::DialogRunner old = core::SetDialogRunner(runner);
  network::NetworkState().MapFileName = QStringLiteral("old.map");
  answerPath = good;
  m.w.Item(QStringLiteral("mnuFileOpenMap"))->trigger();
  EXPECT_EQ(network::NetworkState().MapFileName, good);  // the project names the map it now holds
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(good + QStringLiteral("\r\n")));
  EXPECT_TRUE(messages[0].contains(QString::fromUtf8("عرض = 400\r\n")));
  EXPECT_TRUE(messages[0].contains(QString::fromUtf8("ارتفاع= 300\r\n")));
  answerPath = bad;
  m.w.Item(QStringLiteral("mnuFileOpenMap"))->trigger();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].endsWith(QStringLiteral("\r\n") + bad));
  EXPECT_EQ(terrain::TerrainState().ElevationGrid.width(), 400);  // the loaded map stays
  EXPECT_EQ(network::NetworkState().MapFileName, good);
  answerPath.clear();  // cancelled: nothing happens
  m.w.Item(QStringLiteral("mnuFileOpenMap"))->trigger();
  EXPECT_EQ(messages.size(), 2u);
  core::SetDialogRunner(old);
  terrain::ResetTerrainState();
}


TEST_F(MainWindowTest, OptionsCommandsOpenTheirDialogsModally) {
  OpenMainWindow m;
  m.w.setEnabled(true);
  const struct {
    const char* item;
    const char* dialog;
  } cases[] = {{"mnuCoor", "frmCoor"}, {"mnuPreferences", "frmPreferences"}, {"mnuData", "frmData"},
               {"mnuManager", "frmManager"}};
  for (const auto& c : cases) {
    QString shown;
    RejectNextDialog(&shown);
    m.w.Item(QString::fromLatin1(c.item))->trigger();
    EXPECT_EQ(shown, QString::fromLatin1(c.dialog)) << c.item;
  }
}



// The whole program: every menu item and toolbar button has its command and
// every port is bound, except what the one list of things not built yet
// names; and that list names nothing the program does.
TEST_F(MainWindowTest, EveryCommandAndPortIsProvidedOrListedAsNotBuilt) {
  OpenMainWindow m;
  const std::vector<QString> gaps = zvwirn::CompositionGaps(m.w, zvwirn::NotBuiltYet());
  for (const QString& gap : gaps) ADD_FAILURE() << gap.toStdString();
}

// The check itself: a registry with one command missing, a port left
// unbound, or a list that names something the program does, is caught.
TEST_F(MainWindowTest, AnIncompleteCompositionIsCaught) {
  OpenMainWindow m;
  const auto mentions = [](const std::vector<QString>& gaps, const char* name) {
    for (const QString& gap : gaps)
      if (gap.contains(QLatin1String(name))) return true;
    return false;
  };
  // Commands missing from the registry: a main window nothing was registered with.
  mainwindow::frmMain fresh;
  std::vector<QString> gaps = zvwirn::CompositionGaps(fresh, zvwirn::NotBuiltYet());
  EXPECT_TRUE(mentions(gaps, "command mnuFileOpenMap is not provided"));
  EXPECT_TRUE(mentions(gaps, "command mnuCoor is not provided"));

  // A port left unbound.
  const auto saved = terrain::TerrainPorts();
  terrain::TerrainPorts().EnterPosition = nullptr;
  gaps = zvwirn::CompositionGaps(m.w, zvwirn::NotBuiltYet());
  EXPECT_EQ(gaps, std::vector<QString>{QStringLiteral("port terrain.EnterPosition is not provided")});
  terrain::TerrainPorts() = saved;

  // The list must stay true: an entry the program provides, or one that names nothing.
  std::vector<zvwirn::NotBuilt> list = zvwirn::NotBuiltYet();
  list.push_back({"mnuData", "terrain"});
  list.push_back({"mnuNoSuchItem", "nowhere"});
  gaps = zvwirn::CompositionGaps(m.w, list);
  EXPECT_TRUE(mentions(gaps, "command mnuData is provided but listed as not built"));
  EXPECT_TRUE(mentions(gaps, "mnuNoSuchItem is neither a command nor a port"));
  EXPECT_EQ(gaps.size(), 2u);

  // Control arrays are checked element by element: an element that only
  // its siblings' handler could run is not provided; a handler of the whole
  // array provides every element.
  mainwindow::frmMain arrays;
  arrays.RegisterCommand(QStringLiteral("mnuCov(0)"), [](int) {});
  arrays.RegisterCommand(QStringLiteral("mnuShowNet"), [](int) {});
  gaps = zvwirn::CompositionGaps(arrays, {});
  EXPECT_FALSE(mentions(gaps, "command mnuCov(0) "));
  EXPECT_TRUE(mentions(gaps, "command mnuCov(1) is not provided"));
  EXPECT_FALSE(mentions(gaps, "command mnuShowNet(1) "));
  EXPECT_FALSE(mentions(gaps, "command mnuCov(4)"));  // a separator
}

}  // namespace

// The demo's picture companions once carried the path viewer's title.
TEST(DemoProject, CompanionsCarryThePlanningProgramsTitle) {
  const QByteArray inf = testsupport::ReadWholeFile(QStringLiteral(ZV_TESTDATA_DIR "/../../demo/demo.inf"));
  const QList<QByteArray> lines = inf.split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[2].trimmed(), QByteArray("Zavrel - demo"));
}
