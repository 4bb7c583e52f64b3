#include "terrain/ui/frmData.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include "core/paths.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/ui/dialogs.h"
#include "geodesy/geodesystate.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/ports.h"
#include "terrain/terraintestsupport.h"
#include "testsupport/dialogworkarea.h"
#include "testsupport/labeltext.h"
#include "testsupport/testsupport.h"

namespace terrain {
namespace {

class DataDialogTest : public testing::TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    DataDialogPage() = 0;
    InitLandCoverClasses();
    GetLandCoverHeight(-1);
    core::SetDialogRunner(core::DialogRunner{});
  }
  void TearDown() override {
    core::SetDialogRunner(core::DialogRunner{});
    TerrainPorts().RunModelSpeedTest = nullptr;
    TerrainTest::TearDown();
  }
  // Answers every file or folder dialog with the given path.
  void AnswerDialogs(const QString& path) {
    core::DialogRunner r;
    r.file = [path](QWidget*, const core::FileDialogRequest&) { return path; };
    core::SetDialogRunner(r);
  }
  static bool IsRed(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }
};

// The land-cover page's tip names the heights file as given: a name that
// looks like markup keeps its tag when the tip shows.
TEST_F(DataDialogTest, TheHeightsFilesTipShowsANameThatLooksLikeMarkupAsGiven) {
  TerrainState().LandHeightFile = Path("<b>heights.dat");
  frmData w;
  w.show();
  QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), w.Page[1]->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w.Page[1], &hover);
  QLabel* tip = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) tip = qobject_cast<QLabel*>(top);
  ASSERT_NE(tip, nullptr);
  const QString shown = testsupport::ShownLabelText(tip).trimmed();
  QToolTip::hideText();
  EXPECT_EQ(shown, QStringLiteral("<b>heights.dat"));
}

// Shift with a click on the no-data height or a class height opens the
// conversion tool in feet and metres, whatever kind a distance or angle box
// left it in (it opened in miles and kilometres after the map window's size
// box, and turned 100 m into 62 "miles").
TEST_F(DataDialogTest, ShiftClickOnAHeightBoxConvertsFeetAndMetres) {
  struct Opened {
    QLineEdit* box;
    int16_t kind;
  };
  std::vector<Opened> opened;
  core::CorePorts().OpenConversionTool = [&](QLineEdit* box) {
    opened.push_back({box, geodesy::GeodesyState().ConversionKind});
  };
  frmData w;
  w.show();
  QLineEdit* classHeight = nullptr;
  for (QLineEdit* box : w.Text1)
    if (box && box->isEnabled() && box != w.Text1[0]) classHeight = box;
  ASSERT_NE(classHeight, nullptr);
  for (QLineEdit* box : {w.Text8, classHeight})
    for (int16_t left : {int16_t(0), int16_t(2), int16_t(3)}) {
      geodesy::GeodesyState().ConversionKind = left;
      QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                    Qt::ShiftModifier);
      QCoreApplication::sendEvent(box, &e);
    }
  core::CorePorts().OpenConversionTool = nullptr;
  ASSERT_EQ(opened.size(), 6u);
  for (const Opened& o : opened) EXPECT_EQ(o.kind, 1) << o.box->objectName().toStdString();
}

TEST_F(DataDialogTest, PointCountBoxAndOk) {
  TerrainState().MaxPflPts = 2000;
  frmData w;
  EXPECT_EQ(w.Text3->text(), QStringLiteral("2001"));
  EXPECT_TRUE(IsRed(w.Text3));
  w.Command1_Click();
  EXPECT_EQ(TerrainState().MaxPflPts, 1999);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("MaxPflPts"), QString()), QStringLiteral("1999"));

  struct Case {
    const char* typed;
    int32_t stored;
  } cases[] = {{"50", 49}, {"10", 49}, {"2000", 1999}, {"777", 776}};
  for (const Case& c : cases) {
    frmData d;
    d.Text3->setText(QString::fromLatin1(c.typed));
    d.Command1_Click();
    EXPECT_EQ(TerrainState().MaxPflPts, c.stored) << c.typed;
  }
}

TEST_F(DataDialogTest, SourceChoiceAndLayers) {
  TerrainState().DirectElevationSource = 2;
  core::SaveSettingValue(QStringLiteral("DATASOURCE4"), QStringLiteral("1"));
  core::SaveSettingValue(QStringLiteral("DRV4"), QStringLiteral("/data/SRTM"));
  frmData w;
  EXPECT_TRUE(w.Option1[1]->isChecked());
  EXPECT_TRUE(w.Check1->isChecked());
  EXPECT_TRUE(w.Frame2->isVisibleTo(&w));
  EXPECT_EQ(w.Combo1[4]->currentIndex(), 1);
  EXPECT_EQ(w.Combo1[4]->count(), 6);
  EXPECT_EQ(w.Text7[4]->text(), QStringLiteral("/data/SRTM"));
  EXPECT_EQ(w.Text7[0]->text(), core::UserDataFolder(QStringLiteral("terrain")));

  w.Check1->setChecked(false);
  w.Text8->setText(QStringLiteral("-20"));
  w.Combo1[2]->setCurrentIndex(4);  // GLOBE: shown red, still stored
  w.Combo1_Click(2);
  EXPECT_EQ(w.Text7[2]->palette().color(QPalette::Text), QColor(Qt::red));
  w.Text7[2]->setText(QStringLiteral("  /data/Globe  "));
  w.Command5_Click(1);  // OK from the land-cover page stores the layers too
  w.Command1_Click();
  EXPECT_EQ(TerrainState().DirectElevationSource, 1);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("SRTMuse"), QString()), QStringLiteral("1"));
  EXPECT_EQ(TerrainState().NoDataElevation, -20);
  EXPECT_EQ(TerrainState().ElevationLayerTypes[2], kLayerGlobe30);
  EXPECT_EQ(TerrainState().ElevationLayerFolders[2], QStringLiteral("/data/Globe"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("DATASOURCE2"), QString()), QStringLiteral("4"));
}

TEST_F(DataDialogTest, GridSourceStoresNeitherLayersNorNoData) {
  TerrainState().DirectElevationSource = 0;
  frmData w;
  EXPECT_TRUE(w.Option1[0]->isChecked());
  EXPECT_FALSE(w.Frame2->isVisibleTo(&w));
  w.Text8->setText(QStringLiteral("-99"));
  w.Combo1[1]->setCurrentIndex(2);
  w.Command1_Click();
  EXPECT_EQ(TerrainState().NoDataElevation, 0);
  EXPECT_EQ(TerrainState().ElevationLayerTypes[1], kLayerNone);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("mapNoData"), QStringLiteral("unset")), QStringLiteral("unset"));
}

TEST_F(DataDialogTest, ClassRowsLimitsOnOkAndOnSave) {
  frmData w;
  ASSERT_NE(w.Text1[14], nullptr);
  EXPECT_EQ(w.Text1[14]->text(), QStringLiteral("30"));
  EXPECT_EQ(w.Text2[14]->text(), QStringLiteral("200"));
  EXPECT_FALSE(w.Text1[0]->isEnabled());
  EXPECT_TRUE(w.Label1[3]->text().startsWith(QStringLiteral(" 03   ")));
  EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("Text1(7)")), w.Text1[7]);
  w.Text1[1]->setText(QStringLiteral("150"));
  w.Text2[1]->setText(QStringLiteral("800"));

  const QString path = Path("saved.dat");
  AnswerDialogs(path);
  w.Command9_Click();
  const QList<QByteArray> lines = testsupport::ReadWholeFile(path).split('\n');
  ASSERT_GE(lines.size(), 16);
  EXPECT_EQ(lines[1], QByteArray(" 100, 500\r"));
  EXPECT_EQ(TerrainState().LandHeightFile, path);

  w.Command1_Click();
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[1], 150);
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterDensities[1], 8);
}

TEST_F(DataDialogTest, SaveWithABadRowIsReportedAndKeepsTheOldFile) {
  // The message names the file whole (a name may hold a place mark) and
  // the row.
  for (const char* name : {"old.dat", "old %1 %3.dat"}) {
    messages.clear();
    const QString path = Path(name);
    ASSERT_TRUE(testing::WriteBytes(path, "old"));
    TerrainState().LandHeightFile = Path("current.dat");
    frmData w;
    w.Text1[5]->setText(QStringLiteral("tall"));
    AnswerDialogs(path);
    w.Command9_Click();
    ASSERT_EQ(messages.size(), 1) << name;
    const QStringList lines = messages[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << name;
    EXPECT_EQ(lines[0], path) << messages[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" 5 "))) << lines[1].toStdString();
    EXPECT_EQ(testsupport::ReadWholeFile(path), QByteArray("old"));
    EXPECT_EQ(TerrainState().LandHeightFile, Path("current.dat"));
  }
}

TEST_F(DataDialogTest, DefaultsTakeEffectOnlyWithOk) {
  LandCoverTable().ClutterHeights[2] = 44;
  {
    frmData w;
    w.Command6_Click();
    EXPECT_EQ(w.Text1[2]->text(), QStringLiteral("25"));
    w.Command2_Click();
  }
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[2], 44);
  frmData w;
  w.Command6_Click();
  w.Command1_Click();
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[2], 25);
}

TEST_F(DataDialogTest, LoadReloadsTheTableAtOnce) {
  const QString path = Path("mine.dat");
  ASSERT_TRUE(testing::WriteBytes(path, "0,0\r\n7,30\r\n"));
  frmData w;
  AnswerDialogs(path);
  w.Command8_Click();
  EXPECT_EQ(TerrainState().LandHeightFile, path);
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("7"));
  EXPECT_EQ(w.Text2[1]->text(), QStringLiteral("30"));
}

// Load refuses a land-height file with a part that begins with no number
// (a typo, letters, a file of another kind), naming the file and its lines;
// the table, its file and the rows stay as they were. Read, such a part
// gave 0 m or 0 % in silence. A number followed by text is a number, and an
// empty part is no fault.
TEST_F(DataDialogTest, LoadRefusesAFileWithARowThatHoldsNoNumber) {
  TerrainState().LandHeightFile = Path("held.dat");
  ASSERT_TRUE(testing::WriteBytes(Path("held.dat"), "0,0\r\n20,90\r\n"));
  GetLandCoverHeight(-2);
  const LandCoverTableRecord before = LandCoverTable();
  struct Case {
    const char* text;
    QStringList lines;  // the lines named; none: the file loads
  };
  const Case cases[] = {
      {"0,0\r\n12,abc\r\n", {"2: 12,abc"}},
      {"0,0\r\n12,40\r\nl0, 60\r\n", {"3: l0, 60"}},                  // a letter l for a 1
      {"Tehran\t51.4\t35.7\r\nShiraz\r\n", {"1: Tehran\t51.4\t35.7", "2: Shiraz"}},
      {"0,0\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n1,1\r\n3, x, 2, 1\r\n",
       {"16: 3, x, 2, 1"}},
      {"0,0\r\n12 m, 40 %\r\n, 50\r\n-1,+.5\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    messages.clear();
    const QString path = Path("typed.dat");
    ASSERT_TRUE(testing::WriteBytes(path, c.text));
    frmData w;
    AnswerDialogs(path);
    w.Command8_Click();
    if (c.lines.isEmpty()) {
      EXPECT_TRUE(messages.isEmpty());
      EXPECT_EQ(TerrainState().LandHeightFile, path);
      EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[1], 12);
      EXPECT_DOUBLE_EQ(LandCoverTable().ClutterDensities[2], 0.5);
      EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("12"));
      continue;
    }
    ASSERT_EQ(messages.size(), 1);
    const QStringList said = messages[0].split(QLatin1Char('\n'));
    ASSERT_EQ(said.size(), c.lines.size() + 2) << messages[0].toStdString();
    EXPECT_EQ(said[0], path);
    EXPECT_EQ(said.mid(2), c.lines);
    EXPECT_EQ(TerrainState().LandHeightFile, Path("held.dat"));
    EXPECT_EQ(LandCoverTable().ClutterHeights, before.ClutterHeights);
    EXPECT_EQ(LandCoverTable().ClutterDensities, before.ClutterDensities);
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("20"));
    EXPECT_EQ(w.Text2[1]->text(), QStringLiteral("90"));
  }
}

// Load takes what the reading takes: on the last line the fields after M
// count only when there are four, and a fifth is never read, so text there
// (a note) is no fault. Such a file was refused, naming a line the reading
// passes over.
TEST_F(DataDialogTest, LoadTakesAFileWhoseLastLineHoldsTextTheReadingPassesOver) {
  const QString rows = "0,0\r\n12,40\r\n" + QString("1,1\r\n").repeated(13);
  struct Case {
    const char* last;
    int m;
    double k;
  };
  for (const Case& c : {Case{"3, x", 3, 0}, Case{"3, x y z", 3, 0}, Case{"3, 1, 2, 1.5, made by hand", 3, 1},
                        Case{"4, 2.5, 0, 1, 2, 3", 4, 2.5}}) {
    SCOPED_TRACE(c.last);
    messages.clear();
    const QString path = Path("noted.dat");
    ASSERT_TRUE(testing::WriteBytes(path, (rows + c.last + "\r\n").toLatin1()));
    frmData w;
    AnswerDialogs(path);
    w.Command8_Click();
    EXPECT_TRUE(messages.isEmpty()) << (messages.isEmpty() ? std::string() : messages[0].toStdString());
    EXPECT_EQ(TerrainState().LandHeightFile, path);
    EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[1], 12);
    EXPECT_EQ(LandCoverTable().LandHeightExtras.M, c.m);
    EXPECT_DOUBLE_EQ(LandCoverTable().LandHeightExtras.K, c.k);
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("12"));
  }
}

// A relative land-height name that an earlier version stored in the
// settings is read at start against the last project's folder (the folder
// current when it was stored), else the program folder; it was read against
// whatever folder the program was started from, another file of that name.
TEST_F(DataDialogTest, ARelativeStoredLandHeightFileIsReadBesideTheLastProject) {
  ASSERT_TRUE(testing::WriteBytes(Path("project/heights.dat"), "0,0\r\n7,30\r\n"));
  ASSERT_TRUE(testing::WriteBytes(Path("elsewhere/heights.dat"), "0,0\r\n99,99\r\n"));
  const QString keepCurrent = QDir::currentPath();
  const QString keepLast = core::GetSettingValue(QStringLiteral("LastProject"), QString());
  ASSERT_TRUE(QDir::setCurrent(Path("elsewhere")));
  core::SaveSettingValue(QStringLiteral("LandHeightFile"), QStringLiteral("heights.dat"));
  core::SaveSettingValue(QStringLiteral("LastProject"), Path("project/a.net"));
  core::ReadProgramSetting(QStringLiteral("LandHeightFile"));
  GetLandCoverHeight(-2);
  const QString beside = TerrainState().LandHeightFile;
  const double height = LandCoverTable().ClutterHeights[1];
  // With no last project: the program folder's name.
  core::SaveSettingValue(QStringLiteral("LastProject"), QString());
  core::ReadProgramSetting(QStringLiteral("LandHeightFile"));
  const QString inProgram = TerrainState().LandHeightFile;
  QDir::setCurrent(keepCurrent);
  core::SaveSettingValue(QStringLiteral("LastProject"), keepLast);
  EXPECT_EQ(QFileInfo(beside).canonicalFilePath(), QFileInfo(Path("project/heights.dat")).canonicalFilePath());
  EXPECT_DOUBLE_EQ(height, 7);
  EXPECT_EQ(inProgram, core::InProgramFolder(QStringLiteral("heights.dat")));
}

// A land-height file a project names relative to its folder (the current
// one while it is open) is stored in the program's settings by OK as its
// whole name, so the next start reads that file whatever folder is current
// then. Stored as held, it was read against the folder current at start:
// another project's file of that name, or none.
TEST_F(DataDialogTest, OkStoresARelativeLandHeightFileByItsWholeName) {
  ASSERT_TRUE(testing::WriteBytes(Path("project/heights.dat"), "0,0\r\n7,30\r\n"));
  ASSERT_TRUE(testing::WriteBytes(Path("elsewhere/heights.dat"), "0,0\r\n99,99\r\n"));
  const QString keepCurrent = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Path("project")));
  TerrainState().LandHeightFile = QStringLiteral("heights.dat");
  {
    frmData w;
    w.Command1_Click();
  }
  EXPECT_EQ(TerrainState().LandHeightFile, QStringLiteral("heights.dat")) << "the held name is the project's";
  // The next start, from another folder.
  ASSERT_TRUE(QDir::setCurrent(Path("elsewhere")));
  TerrainState().LandHeightFile.clear();
  core::ReadProgramSetting(QStringLiteral("LandHeightFile"));
  GetLandCoverHeight(-2);
  QDir::setCurrent(keepCurrent);
  EXPECT_EQ(QFileInfo(TerrainState().LandHeightFile).canonicalFilePath(),
            QFileInfo(Path("project/heights.dat")).canonicalFilePath());
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[1], 7);

  // A whole name is stored as it is.
  TerrainState().LandHeightFile = Path("elsewhere/heights.dat");
  frmData w;
  w.Command1_Click();
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("LandHeightFile"), QString()), Path("elsewhere/heights.dat"));
}

// Start-up refuses the land-height file the settings name when a row holds
// no number ("l5" for 15), and holds no file; OK in the data options then
// keeps the stored name, so the file is read at the next start once it is
// mended. OK stored the empty name held, and no later start read any file.
TEST_F(DataDialogTest, OkAfterStartUpRefusedTheLandHeightFileKeepsItsStoredName) {
  const QString path = Path("landheight.dat");
  QByteArray rows;
  for (int i = 0; i < 15; ++i) rows += i == 2 ? "l5, 60\r\n" : "7, 50\r\n";
  ASSERT_TRUE(testing::WriteBytes(path, rows));
  core::SaveSettingValue(QStringLiteral("LandHeightFile"), path);
  core::ReadProgramSetting(QStringLiteral("LandHeightFile"));
  LoadLandHeightsAtStart();
  ASSERT_TRUE(TerrainState().LandHeightFile.isEmpty());  // refused
  {
    frmData w;
    w.Command1_Click();
  }
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("LandHeightFile"), QStringLiteral("(none)")), path);
  // Mended, the file is read at the next start.
  ASSERT_TRUE(testing::WriteBytes(path, QByteArray(rows).replace("l5", "15")));
  core::ReadProgramSetting(QStringLiteral("LandHeightFile"));
  LoadLandHeightsAtStart();
  EXPECT_EQ(TerrainState().LandHeightFile, path);
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[2], 15);
}

// The rows show heights to a tenth and densities to a whole percent; OK with
// a row left as shown keeps the class's own values (a land-height file's
// 12.34 m or 37.5 %, a height above the rows' limit), and a row typed over
// takes what was typed, limited as ever.
TEST_F(DataDialogTest, OkKeepsTheValuesOfRowsLeftAsShown) {
  TerrainState().LandHeightFile = Path("fine.dat");
  ASSERT_TRUE(testing::WriteBytes(Path("fine.dat"), "0,0\r\n12.34,37.5\r\n250,1.25\r\n7.05,60.5\r\n"));
  GetLandCoverHeight(-2);
  const LandCoverTableRecord before = LandCoverTable();
  ASSERT_DOUBLE_EQ(before.ClutterHeights[1], 12.34);
  {
    frmData w;
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("12.3"));
    EXPECT_EQ(w.Text2[1]->text(), QStringLiteral("38"));
    w.Command1_Click();
  }
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(LandCoverTable().ClutterHeights[size_t(i)], before.ClutterHeights[size_t(i)]) << i;
    EXPECT_EQ(LandCoverTable().ClutterDensities[size_t(i)], before.ClutterDensities[size_t(i)]) << i;
  }
  frmData w;
  w.Text1[3]->setText(QStringLiteral("7.05"));  // typed over with the same number: taken as typed
  w.Text2[3]->setText(QStringLiteral("61"));
  w.Text1[2]->setText(QStringLiteral("260"));
  w.Command1_Click();
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[3], 7.05);
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterDensities[3], 0.61);
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[2], 200);
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterDensities[2], before.ClutterDensities[2]);
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[1], 12.34);
}

// Save writes a row left as shown with the class's own height (to a tenth
// on the row), as OK keeps it, and limited as the file is: a land-height
// file loaded and saved under another name reads back as it was, where
// 12.34 m was saved as 12.3. A row typed over is saved as typed.
TEST_F(DataDialogTest, SaveKeepsTheHeightsOfRowsLeftAsShown) {
  ASSERT_TRUE(testing::WriteBytes(Path("fine.dat"), "0,0\r\n12.34,37.5\r\n250,1.25\r\n7.05,60\r\n0.04,10\r\n"));
  frmData w;
  AnswerDialogs(Path("fine.dat"));
  w.Command8_Click();
  ASSERT_EQ(w.Text1[1]->text(), QStringLiteral("12.3"));
  w.Text1[3]->setText(QStringLiteral("7.2"));
  AnswerDialogs(Path("copy.dat"));
  w.Command9_Click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  const QList<QByteArray> lines = testsupport::ReadWholeFile(Path("copy.dat")).split('\n');
  ASSERT_GE(lines.size(), 16);
  struct Row {
    int line;
    QByteArray text;
  };
  const Row rows[] = {
      {1, " 12.34, 38\r"},  // the loaded height; the file keeps whole percents
      {2, " 100, 1\r"},     // the file's limit
      {3, " 7.2, 60\r"},    // typed over
      {4, " .04, 10\r"},    // shown as 0
      {5, " 15, 70\r"},     // a default, as shown
  };
  for (const Row& r : rows) EXPECT_EQ(lines[r.line], r.text) << r.line;
}

TEST_F(DataDialogTest, LandCoverFileChoices) {
  TerrainState().LandCoverFile.clear();
  frmData w;
  EXPECT_TRUE(w.Option2[0]->isChecked());
  EXPECT_TRUE(w.Text24->text().isEmpty());
  w.Option2[1]->setChecked(true);
  w.Option2_Click(1);
  EXPECT_EQ(w.Text24->text(), QStringLiteral("UMD1km_L.img"));

  TerrainState().LandCoverFile = QStringLiteral("/lc/UMD1km_L.IMG");
  frmData img;
  EXPECT_TRUE(img.Option2[1]->isChecked());
  EXPECT_EQ(img.Text24->text(), QStringLiteral("/lc/UMD1km_L.IMG"));
  EXPECT_EQ(img.LcvFilePattern, QStringLiteral("/lc/*.lcv"));
  img.Check2->setChecked(false);
  img.Command1_Click();
  EXPECT_EQ(TerrainState().UseLandCover, 0);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("LandcoverLCV"), QString()), QStringLiteral("/lc/*.lcv"));
}

TEST_F(DataDialogTest, PagesSwitchAndAreRemembered) {
  frmData w;
  w.Command5_Click(1);
  EXPECT_EQ(DataDialogPage(), 1);
  EXPECT_LT(w.Page[0]->x(), -10000);
  EXPECT_EQ(w.Page[1]->x(), w.Command5[0]->x());
  EXPECT_TRUE(w.Command5[1]->font().bold());
  frmData again;
  EXPECT_EQ(again.Page[1]->x(), again.Command5[0]->x());
}

// The dialog is 580 pixels high: on 1,366 x 768 at a scale of 1.5 (a work
// area of 910 x 512) the land-cover page's file row, its LCV and IMG choice,
// the file's box and Browse, lay below the screen's foot. Its controls scroll
// inside the work area, OK, Cancel and Browse in reach.
TEST_F(DataDialogTest, OnALowScreenTheLandCoverFileRowIsInReach) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 910, 512));
  frmData w(screen.Owner());
  w.Command5_Click(1);
  w.show();
  QApplication::processEvents();
  screen.ExpectButtonsInReach({w.Command4, w.Command1, w.Command2},
                              w.findChild<QScrollArea*>(QStringLiteral("ScrollWithin")));
  EXPECT_EQ(w.Page[1]->x(), w.Command5[0]->x());
}

// The speed test itself runs with the model's callers (radiolink); the button hands over to them.
TEST_F(DataDialogTest, SpeedTestButtonRunsTheModelSpeedTest) {
  int runs = 0;
  TerrainPorts().RunModelSpeedTest = [&runs] { ++runs; };
  frmData w;
  w.Command3->click();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace terrain
