// A job file's record and the same study made in the window give the same
// outputs. The batch runs a record over the real SRTM tile; then, on the
// project the batch leaves (its two units, net, system and map), the user's
// road: F3 draws the map picture and the polar coverage with the record's
// settings typed into the dialog, or the map picture is drawn and F4 runs the
// combined coverage; the drawing is kept and the picture saved. The two
// pictures are compared pixel by pixel, with their companions and, where the
// record gives a power, their signal layers. A record's land-height file is
// first shown to change its picture, and the window's study holds the file
// as the user chose it, so that a batch dropping it is seen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/programsettings.h"
#include "mainwindow/ui/frmMain.h"
#include "pictures/colorscales.h"
#include "pictures/picturefiles.h"
#include "pictures/pictureset.h"
#include "pictures/ui/currentpicture.h"
#include "pictures/ui/frmKeep.h"
#include "route/batchjobs.h"
#include "route/batchtestrecord.h"
#include "studies/studystate.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/terrainstate.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::OnModalDialog;
using zvwirn::testing::OpenMainWindow;

// The colours of the opaque pixels.
int OpaqueColours(const QImage& image) {
  const QImage x = image.convertToFormat(QImage::Format_ARGB32);
  QSet<QRgb> colours;
  for (int r = 0; r < x.height(); ++r)
    for (int c = 0; c < x.width(); ++c)
      if (qAlpha(x.pixel(c, r)) != 0) colours.insert(x.pixel(c, r));
  return int(colours.size());
}

// "none", or how many pixels differ, where, and the first pair.
std::string Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  std::string first;
  for (int r = 0; r < x.height(); ++r)
    for (int c = 0; c < x.width(); ++c)
      if (x.pixel(c, r) != y.pixel(c, r) && count++ == 0)
        first = " first at " + std::to_string(c) + "," + std::to_string(r) + ": " +
                QString::number(x.pixel(c, r), 16).toStdString() + " and " + QString::number(y.pixel(c, r), 16).toStdString();
  return count == 0 ? "none" : std::to_string(count) + first;
}

class BatchAndWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    srtm = testsupport::SharedDir().isEmpty() ? QString() : testsupport::SharedDir() + QStringLiteral("/data");
    if (srtm.isEmpty() || !QFile::exists(srtm + QStringLiteral("/N47E009.hgt")))
      GTEST_SKIP() << "real data file data/N47E009.hgt not found beside the repository";
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    core::ProgramSettings().PngTransparency = 255;  // the settings' defaults: opaque colours,
    core::ProgramSettings().RainbowNbCol = 12;      // twelve of them in a scale
    pictures::SetKeepQuestionForTests([](const QString&) { return int16_t(0); });  // keep in the picture
    // The built-in land heights, as the program starts without a land-height
    // file: not the table an earlier test's record read.
    terrain::TerrainState().LandHeightFile.clear();
    terrain::ResetLandCoverTable();
    terrain::LoadLandHeightsAtStart();
  }
  void TearDown() override {
    pictures::SetKeepQuestionForTests({});
    MainWindowTest::TearDown();
  }
  QString File(const QString& name) const { return QDir(work.path()).filePath(name); }

  // Runs the record as `output` (batch.png); its picture. A field 16 of "lcv" is a
  // folder of one land-cover tile of every class in blocks of 8 cells, and a
  // field 18 of "heights.dat" a land-height file of a height of its own for
  // each class, both written here.
  QImage RunBatch(std::map<int, QByteArray> fields, const char* output = "batch.png") {
    fields[1] = output;
    if (fields.count(16) && fields[16] == "lcv") {
      EXPECT_TRUE(QDir(work.path()).mkpath(QStringLiteral("lcv")));
      QByteArray tile;
      for (int r = 0; r < 121; ++r)
        for (int c = 0; c < 121; ++c) tile += char((r / 8 + c / 8) % 15);
      EXPECT_TRUE(testsupport::WriteWholeFile(File(QStringLiteral("lcv/N47E009.lcv")), tile));
      fields[16] = File(QStringLiteral("lcv")).toUtf8();
    }
    if (fields.count(18)) {
      QByteArray rows;
      for (int i = 0; i < 15; ++i) rows += QByteArray::number(i == 0 ? 0 : 4 + 3 * i) + ",100\r\n";
      const QString path = File(QString::fromLatin1(fields[18]));
      EXPECT_TRUE(testsupport::WriteWholeFile(path, rows));
      fields[18] = path.toUtf8();
    }
    if (fields.count(20)) {
      // A colour scale of twelve colours, none of them white.
      pictures::ColorFileContents scale;
      for (size_t i = 0; i < scale.colors.size(); ++i) scale.colors[i] = uint32_t(0x101010 * (i + 1) + 0x30 * i);
      const QString path = File(QString::fromLatin1(fields[20]));
      EXPECT_TRUE(testsupport::WriteWholeFile(path, pictures::EncodeColorFile(scale, 0)));
      fields[20] = path.toUtf8();
    }
    const QString jobs = File(QStringLiteral("jobs.txt"));
    EXPECT_TRUE(testsupport::WriteWholeFile(jobs, route::testing::BatchTestRecord(srtm, fields)));
    core::QuietJobSink sink;
    const route::BatchRunReport report = route::RunBatchJobsWith(jobs, sink);
    EXPECT_EQ(report.exitStatus, route::kBatchAllDone) << route::BatchSummaryText(jobs, report).toStdString();
    return QImage(File(QString::fromLatin1(output)));
  }

  // The record's picture, after the same record without its land-height
  // file (field 18) is shown to give another picture: the file is seen in
  // the picture, so a batch that dropped it would not match the window.
  QImage RunBatchSeeingItsLandHeights(const std::map<int, QByteArray>& fields) {
    if (fields.count(18)) {
      std::map<int, QByteArray> without = fields;
      without.erase(18);
      const QImage built = RunBatch(without, "builtin.png");
      const QImage batch = RunBatch(fields);
      EXPECT_NE(Differing(batch, built), "none") << "the land-height file changes no pixel";
      return batch;
    }
    return RunBatch(fields);
  }
  // The window's study holds the land-height file as the user chose it in
  // the data options (the record's, or none: the built-in heights), not as
  // the batch left it.
  void HoldTheRecordsLandHeights(const std::map<int, QByteArray>& fields) {
    terrain::TerrainState().LandHeightFile =
        fields.count(18) ? File(QString::fromLatin1(fields.at(18))) : QString();
    terrain::GetLandCoverHeight(-2);
  }

  // Saves the window's current picture as window.png and compares it and its
  // companions with the batch's.
  void CompareWithTheBatch(const QImage& batch, bool signalLayer) {
    pictures::Picture* picture = pictures::Pictures().Current();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(pictures::SavePicture(*picture, File(QStringLiteral("window.png"))));
    EXPECT_EQ(Differing(batch, QImage(File(QStringLiteral("window.png")))), "none");
    for (const char* ext : {"geo", "inf", "dat", "kml"}) {
      QByteArray window = testsupport::ReadWholeFile(File(QStringLiteral("window.") + QLatin1String(ext)));
      window.replace("window", "batch");
      EXPECT_EQ(testsupport::ReadWholeFile(File(QStringLiteral("batch.") + QLatin1String(ext))), window) << ext;
    }
    EXPECT_EQ(QFile::exists(File(QStringLiteral("window.sig"))), signalLayer);
    EXPECT_EQ(testsupport::ReadWholeFile(File(QStringLiteral("batch.sig"))),
              testsupport::ReadWholeFile(File(QStringLiteral("window.sig"))));
  }

  QTemporaryDir work;
  QString srtm;
};

struct PolarCase {
  const char* name;
  std::map<int, QByteArray> fields;  // of the record, beside the test record's
  const char* antenna;               // the dialog's pattern, azimuth and tilt
  const char* azimuth;
  const char* tilt;
  const char* from;                  // the dialog's threshold, dBm
  const char* first;                 // the dialog's azimuths and range
  const char* last;
  const char* range;
  const char* to = "0";      // the upper threshold of a colour scale
  bool colourTable = false;
};

void PrintTo(const PolarCase& c, std::ostream* os) { *os << c.name; }

class BatchAndWindowPolar : public BatchAndWindow, public ::testing::WithParamInterface<PolarCase> {};

TEST_P(BatchAndWindowPolar, GiveTheSamePicture) {
  const PolarCase& c = GetParam();
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  const QImage batch = RunBatchSeeingItsLandHeights(c.fields);
  ASSERT_FALSE(batch.isNull());
  EXPECT_GT(OpaqueColours(batch), c.colourTable ? 3 : 0);  // something drawn, in bands of the scale
  HoldTheRecordsLandHeights(c.fields);

  // One cell along the circle of half the grid, as the batch steps.
  const float step = 360.0f / (static_cast<float>(batch.width() - 1) * 3.14159265358979f);
  bool shown = false;
  OnModalDialog<studies::frmCoverage>([&](studies::frmCoverage& d) {
    shown = true;
    d.Combo2[0]->setCurrentIndex(0);
    d.Combo2[1]->setCurrentIndex(1);
    d.Option2[0]->setChecked(true);  // the centre transmits
    d.Option1[1]->setChecked(true);  // dBm
    d.Check5->setChecked(false);
    d.Text6->setText(QString::fromLatin1(c.from));
    d.Check1[1]->setChecked(false);
    d.Check1[2]->setChecked(true);  // fill, in one colour
    d.Check1[3]->setChecked(false);
    d.Text7->setText(QString::fromLatin1(c.to));
    d.Check3->setChecked(c.colourTable);
    d.FillColour = 0x0000FF;
    d.Text1->setText(QString::fromLatin1(c.first));
    d.Text2->setText(QString::fromLatin1(c.last));
    d.Text3->setText(QString::number(double(step), 'g', 9));
    d.Text5->setText(QString::fromLatin1(c.range));
    d.Check4->setChecked(false);
    d.Check8->setChecked(false);
    d.Combo1->setCurrentIndex(d.Combo1->findText(QString::fromLatin1(c.antenna), Qt::MatchFixedString));
    d.Text4->setText(QString::fromLatin1(c.azimuth));
    d.Text9->setText(QString::fromLatin1(c.tilt));
    d.Command1->click();
  });
  // No picture yet: F3 offers to draw the map, and the answer is yes.
  m.w.Item(QStringLiteral("mnuCov(0)"))->trigger();
  ASSERT_TRUE(shown);
  CompareWithTheBatch(batch, false);
}

INSTANTIATE_TEST_SUITE_P(
    Records, BatchAndWindowPolar,
    ::testing::Values(
        PolarCase{"Plain", {}, "omni.ant", "0", "0", "-107", "30", "120", "5"},
        PolarCase{"Antenna", {{3, "panel65.ant"}, {4, "60"}, {5, "2"}}, "panel65.ant", "60", "2", "-107", "30", "120", "5"},
        // 10 W: the threshold is 40 dB higher.
        PolarCase{"Power", {{17, "10"}}, "omni.ant", "0", "0", "-67", "30", "120", "5"},
        PolarCase{"WholeCircle", {{13, "10"}, {22, ""}, {23, "360"}}, "omni.ant", "0", "0", "-107", "0", "360", "10"},
        // A colour scale over 30 dB from the threshold.
        PolarCase{"ColourScale", {{20, "scale.col"}, {21, "30"}}, "omni.ant", "0", "0", "-107", "30", "120", "5", "-77", true},
        // Land cover with its own land-height file, and without one.
        PolarCase{"LandCover", {{16, "lcv"}, {18, "heights.dat"}}, "omni.ant", "0", "0", "-107", "30", "120", "5"},
        PolarCase{"LandCoverBuiltInHeights", {{16, "lcv"}}, "omni.ant", "0", "0", "-107", "30", "120", "5"}),
    [](const ::testing::TestParamInfo<PolarCase>& i) { return std::string(i.param.name); });

struct CombinedCase {
  const char* name;
  std::map<int, QByteArray> fields;  // of the record, beside the test record's
  const char* from;                  // the dialog's lower threshold, dBm
  const char* range;
  bool keepSignal;
  const char* to = "0";  // the upper threshold of a colour scale
  bool colourTable = false;
};

void PrintTo(const CombinedCase& c, std::ostream* os) { *os << c.name; }

class BatchAndWindowCombined : public BatchAndWindow, public ::testing::WithParamInterface<CombinedCase> {};

TEST_P(BatchAndWindowCombined, GiveTheSamePicture) {
  const CombinedCase& c = GetParam();
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  std::map<int, QByteArray> fields = c.fields;
  fields[22] = "";
  fields[23] = "";
  const QImage batch = RunBatchSeeingItsLandHeights(fields);
  ASSERT_FALSE(batch.isNull());
  EXPECT_GT(OpaqueColours(batch), c.colourTable ? 3 : 0);  // something drawn, in bands of the scale
  HoldTheRecordsLandHeights(fields);

  bool shown = false;
  OnModalDialog<studies::frmCombine>([&](studies::frmCombine& d) {
    shown = true;
    d.Combo2->setCurrentIndex(0);
    d.Combo1->setCurrentIndex(1);  // the mobile unit
    for (int k = 0; k < d.List1->count(); ++k) d.List1->item(k)->setCheckState(k == 0 ? Qt::Checked : Qt::Unchecked);
    d.Option1[1]->setChecked(true);  // dBm
    d.Text1[0]->setText(QString::fromLatin1(c.from));
    d.Text1[1]->setText(QString::fromLatin1(c.to));
    d.Option2[0]->setChecked(true);
    d.Option3[0]->setChecked(true);
    d.Text2->setText(QStringLiteral("1"));
    d.Text5->setText(QString::fromLatin1(c.range));
    d.Text7->setText(QStringLiteral("0"));
    // As a user clicks them: each box writes its option.
    auto set = [](QCheckBox* box, bool on) {
      if (box->isChecked() != on) box->click();
    };
    set(d.Check1, c.colourTable);
    for (QCheckBox* box : {d.Check2, d.Check3, d.Check4, d.Check5, d.Check7, d.Check8, d.Check10, d.Check11,
                           d.Check12, d.Check13, d.Check14, d.Check16, d.Check17})
      set(box, false);
    set(d.Check6, true);
    set(d.Check9, true);  // within the range
    set(d.Check15, c.keepSignal);
    studies::StudyState().CombineColor = 0x0000FF;
    d.UpdateCombineButtons();
    d.Command2->click();
  });
  ASSERT_TRUE(pictures::DrawNewMapPicture());
  m.w.Item(QStringLiteral("mnuCov(1)"))->trigger();
  ASSERT_TRUE(shown);
  CompareWithTheBatch(batch, c.keepSignal);
}

INSTANTIATE_TEST_SUITE_P(Records, BatchAndWindowCombined,
                         ::testing::Values(CombinedCase{"Plain", {}, "-107", "5", false},
                                           // 10 W: the threshold is 40 dB higher, and the signal layer is kept.
                                           CombinedCase{"Power", {{17, "10"}}, "-67", "5", true},
                                           CombinedCase{"FinerCells", {{12, "60"}, {13, "8"}}, "-107", "8", false},
                                           // A colour scale over 30 dB from the threshold.
                                           CombinedCase{"ColourScale", {{20, "scale.col"}, {21, "30"}}, "-107", "5", false, "-77", true},
                                           // Land cover with its own land-height file, and without one.
                                           CombinedCase{"LandCover", {{16, "lcv"}, {18, "heights.dat"}, {17, "10"}}, "-67", "5", true},
                                           CombinedCase{"LandCoverBuiltInHeights", {{16, "lcv"}}, "-107", "5", false}),
                         [](const ::testing::TestParamInfo<CombinedCase>& i) { return std::string(i.param.name); });

}  // namespace
