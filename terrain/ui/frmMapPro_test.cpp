// The map properties dialog, used as a new user would: centre, size and
// pixels typed, SRTM chosen with the data folder, Extract pressed.
#include "terrain/ui/frmMapPro.h"

#include "core/paths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/makerlib.h"
#include "core/numbertext.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/dialogs.h"
#include "core/ui/windowplace.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "terrain/ports.h"
#include "terrain/extract/extract.h"
#include "terrain/extract/extract_testfixtures.h"
#include "terrain/internet/internetservers.h"
#include "terrain/maphistory.h"
#include "terrain/mapfile.h"
#include "terrain/terraintestsupport.h"
#include "terrain/ui/commands.h"
#include "testsupport/fakeshell.h"
#include "testsupport/testsupport.h"

namespace terrain {
namespace {

class MapDialogTest : public testing::TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    core::ResetProgramSettings();
    ResetInternetSettings();
    InternetSettings().SRTMinternet = kLocalOnly;
    SetMapDialogModalRunnerForTests([](QDialog*) { return int(QDialog::Rejected); });
    ResetMapHistory();
  }
  void TearDown() override {
    core::ResetProgramSettings();
    core::SetDialogRunner({});
    TerrainPorts() = Ports{};
    TerrainTest::TearDown();
  }
};

TEST_F(MapDialogTest, NewUserExtractsAnSrtmMapThatMatchesTheTileAndSavesIt) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  extractfixtures::HgtTile hgt;
  ASSERT_TRUE(extractfixtures::ReadHgt(tile.toStdString(), &hgt));

  frmMapPro dialog;
  // "properties ../new.map" for a new user: a shortened path with "/", as window titles show it.
  EXPECT_TRUE(dialog.windowTitle().endsWith("../" + core::GetFileNamePart(TerrainState().MapFilePath))) << dialog.windowTitle().toStdString();
  EXPECT_FALSE(dialog.windowTitle().contains(QLatin1Char('\\')));
  dialog.Text1->setText("9.5");
  dialog.Text2->setText("47.5");
  dialog.Text6->setText("30");
  dialog.Text3->setText("240");
  dialog.Text4->setText("200");
  EXPECT_EQ(dialog.nx(), 240);
  EXPECT_EQ(dialog.ny(), 200);
  EXPECT_FALSE(dialog.Label10->text().isEmpty());
  ASSERT_EQ(dialog.Combo1[0]->count(), 6);
  dialog.Combo1[0]->setCurrentIndex(kLayerSrtm);
  dialog.Text7[0]->setText(QFileInfo(tile).absolutePath());
  dialog.show();
  dialog.Command5->click();

  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_FALSE(dialog.isVisible());
  const TerrainStateRecord& s = TerrainState();
  ASSERT_EQ(s.ElevationGrid.width(), 240);
  ASSERT_EQ(s.ElevationGrid.height(), 200);
  EXPECT_FLOAT_EQ(s.MapRecord.CentreLatitude, 47.5f);
  // Sampled cells: within the tile's heights around their position (one grid
  // step wide for the whole-cell tile offset).
  const double stepSamples = 1200.0 * (s.MapCorners.Lon[1] - s.MapCorners.Lon[0]) / 239;
  for (int y = 3; y < 200; y += 37)
    for (int x = 5; x < 240; x += 41) {
      const double lon = s.MapCorners.Lon[0] + (s.MapCorners.Lon[1] - s.MapCorners.Lon[0]) * x / 239.0;
      const double lat = s.MapCorners.Lat[2] + (s.MapCorners.Lat[1] - s.MapCorners.Lat[2]) * y / 199.0;
      const double px = (lon - 9) * 1200, py = (48 - lat) * 1200;
      int lo = 32767, hi = -32768;
      for (int yy = int(py - stepSamples - 1); yy <= int(py + stepSamples + 2); ++yy)
        for (int xx = int(px - stepSamples - 1); xx <= int(px + stepSamples + 2); ++xx) {
          const int v = hgt.At(std::clamp(xx, 0, 1200), std::clamp(yy, 0, 1200));
          lo = std::min(lo, v), hi = std::max(hi, v);
        }
      EXPECT_GE(s.ElevationGrid.At(x, y), lo) << x << "," << y;
      EXPECT_LE(s.ElevationGrid.At(x, y), hi) << x << "," << y;
    }
  // The layer settings were stored, the map is in the history.
  EXPECT_EQ(core::GetSettingValue("DATASOURCE0", ""), "1");
  EXPECT_EQ(MapHistory().entries.size(), 1u);

  // The map file saved from it loads back identically.
  const QString mapPath = Path("valley.map");
  ASSERT_TRUE(SaveMapFile(mapPath));
  const ElevationGrid saved = s.ElevationGrid;
  const MapRecord record = s.MapRecord;
  ResetTerrainState();
  core::QuietJobSink quiet;
  ASSERT_TRUE(LoadMapFile(mapPath, quiet));
  ASSERT_EQ(TerrainState().ElevationGrid.size(), saved.size());
  EXPECT_TRUE(std::equal(saved.data(), saved.data() + saved.size(), TerrainState().ElevationGrid.data()));
  EXPECT_EQ(TerrainState().MapRecord.hmax, record.hmax);
  EXPECT_EQ(TerrainState().MapRecord.CentreLongitude, record.CentreLongitude);
}

TEST_F(MapDialogTest, LoadStartsFromTheCurrentMapAndClampsWhatIsTyped) {
  TerrainStateRecord& s = TerrainState();
  s.MapRecord.CentreLongitude = 10;
  s.MapRecord.CentreLatitude = 45;
  s.MapRecord.SizeKm = 60;
  s.MapRecord.adjust = 4 | 1;
  s.ElevationGrid.Resize(300, 200);
  s.ElevationLayerTypes = {kLayerDted, 9, kLayerNone, kLayerBil, kLayerNone};
  s.ElevationLayerFolders[3] = "/data/bil";
  s.IgnoreMissingFiles = -1;
  s.NoDataElevation = -5;
  s.PendingMapRecord.CentreLongitude = 99;  // an edit of an earlier, cancelled opening
  frmMapPro dialog;
  EXPECT_EQ(s.PendingMapRecord.CentreLongitude, 10.0f);
  EXPECT_EQ(dialog.nx(), 300);
  EXPECT_EQ(dialog.ny(), 200);
  EXPECT_EQ(dialog.Text5->text(), "90.00");
  EXPECT_EQ(dialog.Combo1[0]->currentIndex(), kLayerDted);
  EXPECT_EQ(dialog.Combo1[1]->currentIndex(), 5);  // 9 clamped to the last entry
  EXPECT_EQ(dialog.Text7[3]->text(), "/data/bil");
  EXPECT_TRUE(dialog.Check2->isChecked());
  EXPECT_EQ(dialog.Text8->text(), "-5");
  EXPECT_TRUE(dialog.Check1->isChecked());
  EXPECT_FALSE(dialog.Check3->isChecked());
  EXPECT_TRUE(dialog.Check4->isChecked());
  EXPECT_EQ(dialog.Combo2->count(), 1);  // no units: the first entry only

  dialog.Text6->setText("0.2");  // below the smallest size: raised to 0.5
  EXPECT_EQ(dialog.Text6->text(), "0.2");
  EXPECT_FLOAT_EQ(s.PendingMapRecord.SizeKm, 0.5f);
  EXPECT_NEAR(s.PendingMapCorners.Lat[0] - s.PendingMapCorners.Lat[2], 0.5 / 6367 * 180 / 3.14159265358979, 1e-5);
  dialog.Text3->setText("2000");
  EXPECT_FALSE(dialog.Label14->isVisibleTo(&dialog));
  dialog.Text3->setText("2001");
  EXPECT_TRUE(dialog.Label14->isVisibleTo(&dialog));
  dialog.Text3->setText("200");
  dialog.Text6->setText("50");
  EXPECT_EQ(dialog.Text5->text(), "50.00");  // nx = ny: width equals height
}

TEST_F(MapDialogTest, NoLayerChosenKeepsTheDialogOpenAndCancelChangesNothing) {
  TerrainState().ElevationLayerTypes = {kLayerNone, kLayerNone, kLayerNone, kLayerNone, kLayerNone};
  TerrainState().ElevationGrid.Resize(20, 20);
  frmMapPro dialog;
  dialog.show();
  dialog.Text1->setText("30");
  dialog.Command5->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(TerrainState().MapRecord.CentreLongitude, 0.0f);
  dialog.Command6->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(TerrainState().MapRecord.CentreLongitude, 0.0f);
  EXPECT_EQ(TerrainState().ElevationGrid.width(), 20);
}

// The pre-fill height typed in the window is the map's to be: Cancel,
// Escape and the close box leave the program's no-data height as it was (the
// profiles and studies use it), and Extract takes the typed one and stores it.
TEST_F(MapDialogTest, ThePrefillHeightTypedIsTakenByExtractAlone) {
  TerrainState().NoDataElevation = -5;
  TerrainState().ElevationGrid.Resize(20, 20);
  const std::vector<std::pair<const char*, std::function<void(frmMapPro&)>>> leaves = {
      {"Cancel", [](frmMapPro& d) { d.Command6->click(); }},
      {"Escape",
       [](frmMapPro& d) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&d, &escape);
       }},
      {"close box", [](frmMapPro& d) { d.close(); }},
  };
  for (const auto& [way, leave] : leaves) {
    SCOPED_TRACE(way);
    frmMapPro dialog;
    dialog.show();
    dialog.Text8->setText("250");
    leave(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(TerrainState().NoDataElevation, -5);
    EXPECT_EQ(core::GetSettingValue("mapNoData", "unset"), "unset");
  }

  // A layer that finds no file leaves the grid as the pre-fill made it.
  frmMapPro dialog;
  dialog.show();
  EXPECT_EQ(dialog.Text8->text(), "-5");
  dialog.Text8->setText("-7");
  dialog.Text6->setText("10");
  dialog.Text3->setText("20");
  dialog.Text4->setText("20");
  dialog.Combo1[0]->setCurrentIndex(kLayerBil);
  dialog.Text7[0]->setText(Path("empty"));
  ASSERT_TRUE(QDir().mkpath(Path("empty")));
  dialog.Command5->click();
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(TerrainState().NoDataElevation, -7);
  EXPECT_EQ(core::GetSettingValue("mapNoData", "unset"), "-7");
  ASSERT_EQ(TerrainState().ElevationGrid.width(), 20);
  EXPECT_EQ(TerrainState().ElevationGrid.At(10, 10), -7);
}

// Each map properties window builds the map it shows: a second window
// (F8 again, a double click on a picture, a step in the map history) starts
// from the current map, and Extract in the first one made the map of the
// second's centre and size while the first still showed its own.
TEST_F(MapDialogTest, ExtractBuildsTheMapItsOwnWindowShows) {
  TerrainState().ElevationGrid.Resize(20, 20);
  ASSERT_TRUE(QDir().mkpath(Path("empty")));
  frmMapPro first;
  first.show();
  first.Text1->setText("8.5");
  first.Text2->setText("46.5");
  first.Text6->setText("12");
  first.Text3->setText("30");
  first.Text4->setText("20");
  first.Combo1[0]->setCurrentIndex(kLayerBil);
  first.Text7[0]->setText(Path("empty"));
  {
    frmMapPro second;  // opened and left open, or closed without a word
    second.show();
    second.Text1->setText("-20");
  }
  first.Command5->click();
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  const MapRecord& m = TerrainState().MapRecord;
  EXPECT_FLOAT_EQ(m.CentreLongitude, 8.5f);
  EXPECT_FLOAT_EQ(m.CentreLatitude, 46.5f);
  EXPECT_FLOAT_EQ(m.SizeKm, 12.0f);
  EXPECT_EQ(TerrainState().ElevationGrid.width(), 30);
}

// A window keeps the centre and size it shows through changes made after
// another writer of the pending record (a second map properties window, the
// unit editor's centre exchange): a later change in one box took the other
// values from whoever wrote the pending record last.
TEST_F(MapDialogTest, ALaterChangeKeepsTheWindowsOtherValues) {
  const std::pair<const char*, std::function<void()>> others[] = {
      {"second window", [] {
         frmMapPro second;
         second.show();
         second.Text2->setText("-20");
         second.Text6->setText("70");
       }},
      {"unit exchange", [] {
         MapRecord& exchange = TerrainState().PendingMapRecord;
         exchange.CentreLongitude = -60;
         exchange.CentreLatitude = -20;
         exchange.SizeKm = 70;
       }},
  };
  ASSERT_TRUE(QDir().mkpath(Path("empty")));
  for (const auto& [name, other] : others) {
    SCOPED_TRACE(name);
    TerrainState().ElevationGrid.Resize(20, 20);
    TerrainState().MapRecord = MapRecord{};
    frmMapPro first;
    first.show();
    first.Text1->setText("8.5");
    first.Text2->setText("46.5");
    first.Text6->setText("12");
    first.Combo1[0]->setCurrentIndex(kLayerBil);
    first.Text7[0]->setText(Path("empty"));
    other();
    first.Text1->setText("8.25");  // one box changed after the other writer
    first.Text3->setText("30");
    EXPECT_TRUE(first.Label10->text().contains(core::FormatSigned(12.0 / 20 * 1000, QStringLiteral("0.0"))))
        << first.Label10->text().toStdString();
    first.Command5->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    messages.clear();
    const MapRecord& m = TerrainState().MapRecord;
    EXPECT_FLOAT_EQ(m.CentreLongitude, 8.25f);
    EXPECT_FLOAT_EQ(m.CentreLatitude, 46.5f);
    EXPECT_FLOAT_EQ(m.SizeKm, 12.0f);
    EXPECT_EQ(TerrainState().ElevationGrid.width(), 30);
  }
}

// Other windows write the program's one pending map record while this one
// stays open: the unit dialog's load (Ctrl+U or a label's double click) puts
// the chosen unit's place in it, the custom georeference's coordinate entry
// its point. A later change of one box here took the centre or size the other
// window left, which this window's boxes did not show, and Extract made the
// map there.
TEST_F(MapDialogTest, AChangeKeepsTheCentreAndSizeThisWindowShows) {
  struct Case {
    QLineEdit* frmMapPro::*box;
    const char* text;
    float longitude, latitude, size;
    int width;
  };
  const Case cases[] = {
      {&frmMapPro::Text6, "15", 8.5f, 46.5f, 15.0f, 30},
      {&frmMapPro::Text3, "40", 8.5f, 46.5f, 12.0f, 40},
      {&frmMapPro::Text1, "9", 9.0f, 46.5f, 12.0f, 30},
  };
  ASSERT_TRUE(QDir().mkpath(Path("empty")));
  for (const Case& c : cases) {
    TerrainState().ElevationGrid.Resize(20, 20);
    frmMapPro window;
    window.show();
    window.Text1->setText("8.5");
    window.Text2->setText("46.5");
    window.Text6->setText("12");
    window.Text3->setText("30");
    window.Text4->setText("20");
    window.Combo1[0]->setCurrentIndex(kLayerBil);
    window.Text7[0]->setText(Path("empty"));
    MapRecord& pending = TerrainState().PendingMapRecord;
    pending.CentreLongitude = -20.0f;  // what the unit dialog's load leaves
    pending.CentreLatitude = 10.0f;
    pending.SizeKm = 99.0f;
    (window.*c.box)->setText(c.text);
    window.Command5->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    const MapRecord& m = TerrainState().MapRecord;
    EXPECT_FLOAT_EQ(m.CentreLongitude, c.longitude) << c.text;
    EXPECT_FLOAT_EQ(m.CentreLatitude, c.latitude) << c.text;
    EXPECT_FLOAT_EQ(m.SizeKm, c.size) << c.text;
    EXPECT_EQ(TerrainState().ElevationGrid.width(), c.width) << c.text;
  }
}

// A flight playing in the animation window holds the job state at 1 without
// a job, so the window is not locked. The coordinate entry, taken or
// cancelled, reset the state to 0 afterwards, which ended the playback; it
// now gives the state back, and a taken entry still moves the centre.
TEST_F(MapDialogTest, TheCoordinateEntryLeavesAPlayingFlightRunning) {
  for (const bool taken : {false, true}) {
    TerrainPorts().EnterPosition = [taken](QWidget*, float* lon, float* lat) {
      if (!taken) return false;
      core::JobState() = 1;  // as the entry's OK does
      *lon = 9.25f, *lat = 47.5f;
      return true;
    };
    frmMapPro window;
    window.show();
    window.Text1->setText("8.5");
    core::JobState() = 1;  // the player's state
    window.Command4->click();
    EXPECT_EQ(core::JobState(), 1) << taken;
    EXPECT_EQ(window.Text1->text().toDouble(), taken ? 9.25 : 8.5) << taken;
    core::JobState() = 0;
  }
}

// A stop asked while the entry stands (the system's request to end: a
// logout, SIGTERM) is not undone by the state given back: the playback ends.
TEST_F(MapDialogTest, AStopAskedWhileTheCoordinateEntryStandsSurvivesIt) {
  TerrainPorts().EnterPosition = [](QWidget*, float*, float*) {
    core::JobState() = 0;  // the stop
    return false;
  };
  frmMapPro window;
  window.show();
  core::JobState() = 1;  // the player's state
  window.Command4->click();
  EXPECT_EQ(core::JobState(), 0);
  TerrainPorts().EnterPosition = nullptr;
}

// The city picker reads its list before it shows, letting events through:
// the map properties window closed then was freed with the picker, its
// child, while the picker ran (a double free). The closed window takes
// nothing and the picker does not show.
TEST_F(MapDialogTest, TheWindowClosedWhileTheCityListIsReadIsLeftAlone) {
  int shown = 0;
  SetMapDialogModalRunnerForTests([&shown](QDialog*) {
    ++shown;
    QApplication::processEvents();  // as the picker's own event loop
    return int(QDialog::Rejected);
  });
  QPointer<frmMapPro> window = frmMapPro::ShowCentredAt(nullptr, 8.5f, 47.5f);
  QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
  window->Command2->click();
  QApplication::processEvents();
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(core::JobState(), 0);
}

// The size box shows the map's size to 10 m; left so, it stands for the
// map's own size, so Extract on the map as it is makes the same map.
TEST_F(MapDialogTest, TheSizeShownRoundedStandsForTheMapsOwnSize) {
  TerrainState().MapRecord.SizeKm = 73.9456f;
  TerrainState().ElevationGrid.Resize(20, 20);
  frmMapPro dialog;
  EXPECT_EQ(dialog.Text6->text(), "73.95");
  EXPECT_EQ(TerrainState().PendingMapRecord.SizeKm, 73.9456f);
  dialog.Text6->setText("50.5");
  EXPECT_EQ(TerrainState().PendingMapRecord.SizeKm, 50.5f);
}

// A box shown red once extracted from its clamped value (a map 0 km high
// ran as one of 0.5 km): now nothing runs and the user is told.
TEST_F(MapDialogTest, AValueOutsideItsRangeExtractsNothing) {
  TerrainState().ElevationLayerTypes = {kLayerSrtm, kLayerNone, kLayerNone, kLayerNone, kLayerNone};
  TerrainState().ElevationGrid.Resize(20, 20);
  for (const auto& [box, text] : std::vector<std::pair<const char*, const char*>>{
           {"Text6", "0"}, {"Text6", "abc"}, {"Text3", "5"}, {"Text2", "95"}}) {
    SCOPED_TRACE(std::string(box) + " " + text);
    frmMapPro dialog;
    dialog.show();
    messages.clear();
    dialog.findChild<QLineEdit*>(QString::fromLatin1(box))->setText(QString::fromLatin1(text));
    dialog.Command5->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8("خارج از محدوده")));
    EXPECT_EQ(TerrainState().ElevationGrid.width(), 20);
    EXPECT_EQ(core::JobState(), 0);
  }
}

TEST_F(MapDialogTest, UnitListAndFolderBrowseFillTheirFields) {
  TerrainPorts().UnitNames = [] { return QStringList({"  Alpha ", "Bravo"}); };
  TerrainPorts().UnitPosition = [](int16_t unit, float* lon, float* lat) {
    if (unit != 2) return false;
    *lon = 51.25f;
    *lat = 35.5f;
    return true;
  };
  core::DialogRunner runner;
  QString title;
  runner.file = [&](QWidget*, const core::FileDialogRequest& r) {
    title = r.title;
    return QStringLiteral("/data/dted");
  };
  core::SetDialogRunner(runner);
  frmMapPro dialog;
  ASSERT_EQ(dialog.Combo2->count(), 3);
  EXPECT_EQ(dialog.Combo2->itemText(1), "Alpha");
  dialog.Combo2->setCurrentIndex(2);
  dialog.Combo2_Click(2);
  EXPECT_EQ(dialog.Text1->text(), "51.25");
  EXPECT_EQ(dialog.Text2->text(), "35.5");
  dialog.Combo1[2]->setCurrentIndex(kLayerDted);
  dialog.Command7[2]->click();
  EXPECT_EQ(dialog.Text7[2]->text(), "/data/dted");
  EXPECT_TRUE(title.startsWith("DTED")) << title.toStdString();
}

// A position from a conversion shows the digits of the single-precision
// value, not the noise of its double widening (9.264609336853027).
TEST_F(MapDialogTest, CentreBoxesShowTheSinglePrecisionDigits) {
  frmMapPro dialog;
  geodesy::GeodesyState().CursorLongitude = 9.264609f;  // as a conversion leaves it
  geodesy::GeodesyState().CursorLatitude = -33.45678f;
  dialog.Command3->click();  // the centre at the cursor
  EXPECT_EQ(dialog.Text1->text(), "9.264609");
  EXPECT_EQ(dialog.Text2->text(), "-33.45678");
}

TEST_F(MapDialogTest, HistoryEntryOpensTheDialogFilledAndCaptioned) {
  TerrainState().MapFilePath = "/maps/alps.map";
  TerrainState().MapRecord.CentreLongitude = 7;
  TerrainState().MapRecord.CentreLatitude = 46;
  TerrainState().MapRecord.SizeKm = 80;
  TerrainState().ElevationGrid.Resize(500, 400);
  UpdateMapHistory(0);
  TerrainState().MapRecord.CentreLongitude = 8;
  UpdateMapHistory(0);
  // The previous-map command steps back and opens the dialog on that map.
  testsupport::FakeShell shell;
  RegisterCommands(shell);
  ASSERT_TRUE(shell.RunCommand(QStringLiteral("mnuFileMapPrev")));
  frmMapPro* opened = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<frmMapPro*>(w); d && d->isVisible()) opened = d;
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->windowTitle().endsWith(QString::fromUtf8("../alps.map \u00A0\u062E\u0648\u0627\u0635")))
      << opened->windowTitle().toStdString();
  EXPECT_TRUE(opened->windowTitle().contains("#1"));
  EXPECT_EQ(opened->Text1->text(), "7");
  EXPECT_EQ(opened->nx(), 500);
  EXPECT_EQ(opened->ny(), 400);
  opened->close();
  TerrainPorts() = Ports{};
}

// The centre and the corners read left to right inside the right-to-left
// dialog, and the whole dialog, Extract and Cancel included, fits a
// 1280x800 screen.
TEST_F(MapDialogTest, PositionsReadLeftToRightAndTheDialogFitsASmallScreen) {
  const core::TextStateRecord savedTexts = core::TextState();
  core::TextState().DegreeSign = QString::fromUtf8("درجه");
  core::TextState().CompassWords = {QString::fromUtf8("جنوب"), QString::fromUtf8("شمال"),
                                    QString::fromUtf8("شرق"), QString::fromUtf8("غرب")};
  frmMapPro dialog;
  dialog.Text1->setText("9.25");
  dialog.Text2->setText("47.635");
  const QString shown = dialog.Label1->text();
  geodesy::FormatLatitude(47.635f);
  geodesy::FormatLongitude(9.25f);
  const QString latitude = geodesy::GeodesyState().LatitudeTenthsText;
  ASSERT_TRUE(latitude.startsWith(QString::fromUtf8("47درجه38'06"))) << latitude.toStdString();
  EXPECT_EQ(shown, core::RightToLeftLine(core::LeftToRightIsolate(latitude) + QLatin1Char(' ') +
                                         core::LeftToRightIsolate(geodesy::GeodesyState().LongitudeTenthsText)));
  const MapCorners& c = TerrainState().PendingMapCorners;
  EXPECT_TRUE(dialog.Label10->text().contains(QLatin1Char('\n') + core::LeftToRightIsolate(geodesy::FormatLatitude(c.Lat[0])) +
                                              QLatin1Char('\n') + core::LeftToRightIsolate(geodesy::FormatLongitude(c.Lon[0])) +
                                              QLatin1Char('\n')));
  core::TextState() = savedTexts;

  dialog.show();
  QApplication::processEvents();
  const QSize screen(1280, 800);
  const int titleBar = 40;  // room for the window frame and title
  EXPECT_LE(dialog.width(), screen.width());
  EXPECT_LE(dialog.height() + titleBar, screen.height());
  for (QWidget* w : std::initializer_list<QWidget*>{dialog.Command5, dialog.Command6, dialog.Label10, dialog.Check4,
                                                     dialog.Text8, dialog.Command7[0]}) {
    const QRect inDialog(w->mapTo(&dialog, QPoint(0, 0)), w->size());
    EXPECT_TRUE(dialog.rect().contains(inDialog)) << w->objectName().toStdString();
  }
}

// On a 1024 x 600 screen the dialog (589 pixels high, its layout allowing no
// less) reached below the screen's edge under its title bar: Extract and
// Cancel could not be reached. Opened from the map picture's double click,
// it now fits the work area with its controls scrolling: both come into
// sight and Cancel still closes it. The same screen's room is taken by the
// modal proposal and the history entry, which open the same window.
TEST_F(MapDialogTest, OnA1024By600ScreenExtractAndCancelStayInReach) {
  const QRect work(0, 0, 1024, 600);
  core::SetDialogWorkAreaForTests(work);
  struct Reset {
    ~Reset() { core::SetDialogWorkAreaForTests(QRect()); }
  } reset;
  QWidget owner;
  owner.setGeometry(20, 20, 900, 500);
  owner.show();
  QPointer<frmMapPro> dialog = frmMapPro::ShowCentredAt(&owner, 9.5f, 47.5f);
  ASSERT_TRUE(dialog);
  QApplication::processEvents();
  const int title = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  EXPECT_LE(dialog->height() + title, work.height());
  EXPECT_TRUE(work.contains(dialog->geometry().adjusted(0, -title, 0, 0)))
      << dialog->y() << " " << dialog->height() << " under a title of " << title;
  for (QPushButton* button : {dialog->Command5, dialog->Command6}) {
    if (auto* scroll = dialog->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(button);
    QApplication::processEvents();
    const QRect inDialog(button->mapTo(dialog.data(), QPoint(0, 0)), button->size());
    EXPECT_TRUE(button->isVisible() && dialog->rect().contains(inDialog))
        << button->objectName().toStdString() << " at " << inDialog.y() << " in " << dialog->height();
  }
  dialog->Command6->click();
  QApplication::processEvents();
  EXPECT_TRUE(!dialog || !dialog->isVisible());
}

}  // namespace
}  // namespace terrain
