// The combined coverage run from its dialog: the engine on the current
// picture with the window half around it (keep question, per-unit pictures,
// signal layer, log, data file, status line, the last cell kept).
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/jobs.h"
#include "core/messages.h"
#include "network/networkstate.h"
#include "pictures/sigfile.h"
#include "pictures/windowacts.h"
#include "radiolink/linkstate.h"
#include "studies/combinedtestnet.h"
#include "studies/coveragelog.h"
#include "studies/studyfixture.h"
#include "studies/ui/frmCombine.h"
#include "terrain/profilestate.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

using testing::MapPicture;

class CombinedDialogRunTest : public testing::StudyFixture {
 protected:
  void SetUp() override {
    testing::StudyFixture::SetUp();
    request = testing::RidgeCombinedNet();
  }
  CombinedRequest request;
};

// The dialog's run paints what the run on a picture of a set of its own
// paints, with the same grids and area; the drawing is kept after one keep
// question, the combined grid becomes the picture's signal layer, the log
// and the data file are written, the area stays on the status line after
// the job, and the last cell is the program-wide profile and model record.
TEST_F(CombinedDialogRunTest, TheDialogsRunIsTheWindowlessRunWithItsWindowHalf) {
  request.options = StudyOptionBits::KeepSignalGrid | StudyOptionBits::SaveData;
  std::vector<uint32_t> windowless;
  CombinedRunResult quiet;
  {
    MapPicture p;
    core::QuietJobSink sink;
    quiet = RunCombinedCoverage(request, p.picture->record, sink);
    ASSERT_TRUE(quiet.ok);
    windowless = p.picture->pixels;
  }
  MapPicture p;
  p.savePath = dir.filePath(QStringLiteral("data.txt"));
  struct SameLabel : core::JobUi {
    explicit SameLabel(QString& label) : label(label) {}
    void SetProgressLabel(const QString& text) override { label = text; }
    QString& label;
  } ui(p.status);
  core::SetJobUi(&ui);
  const CombinedRunResult run = RunCombinedFromDialog(request);
  core::SetJobUi(nullptr);
  ASSERT_TRUE(run.ok);
  EXPECT_TRUE(p.picture->pixels == windowless);
  EXPECT_TRUE(run.combined == quiet.combined);
  EXPECT_TRUE(run.bestUnit == quiet.bestUnit);
  EXPECT_EQ(run.areaKm2, quiet.areaKm2);
  EXPECT_EQ(p.keepQuestions, 1);
  EXPECT_TRUE(p.picture->record.signal.grid == run.combined);
  EXPECT_EQ(p.status, CoverageAreaText(run.areaKm2));
  EXPECT_EQ(p.saveQuestions, 1);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("data.txt"))));
  EXPECT_TRUE(testsupport::ReadWholeFile(CoverageLogPath()).contains("map.jpg"));
  ASSERT_TRUE(run.lastCell);
  EXPECT_EQ(std::memcmp(&radiolink::LinkState().ModelRecord, &run.lastCell->record, sizeof run.lastCell->record), 0);
  EXPECT_TRUE(terrain::ProfileState().ElevationProfile == run.lastCell->profile.ElevationProfile);
  EXPECT_EQ(radiolink::LinkState().LinkAzimuthAB, run.lastCell->azimuth);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(messages.empty());
}

// Pictures saved: one per unit in the order of the units, their signal
// files with the unit's own grid (only with the signal grid kept), then the
// combined picture, in a new frames folder beside the set-up file.
TEST_F(CombinedDialogRunTest, SavedPicturesAndSignalFilesPerUnit) {
  network::NetworkStateRecord& m = network::NetworkState();
  m.Units[1].Name = QStringLiteral("Hoher Kasten");
  m.Units[3].Name = QStringLiteral("Säntis - Ost");
  m.CoverageSetupFileName = dir.filePath(QStringLiteral("net.cov"));
  pictures::SignalGrid unitOne;
  {
    m.StudyUnitFlags[3] = 0;
    MapPicture p;
    core::QuietJobSink sink;
    const CombinedRunResult run = RunCombinedCoverage(request, p.picture->record, sink);
    ASSERT_TRUE(run.ok);
    unitOne = run.combined;
    // A unit's own grid keeps "not computed" where it had no profile.
    for (int16_t& v : unitOne.Values())
      if (v == pictures::kSignalNoProfile) v = pictures::kSignalNotComputed;
    m.StudyUnitFlags[3] = 1;
  }
  for (bool keepGrid : {true, false}) {
    request.options =
        static_cast<int16_t>(StudyOptionBits::SavePictures | (keepGrid ? StudyOptionBits::KeepSignalGrid : 0));
    MapPicture p;
    ASSERT_TRUE(RunCombinedFromDialog(request).ok);
    // Each unit's picture and the combined one, written from the picture as
    // it showed then.
    const QString folder = dir.filePath(keepGrid ? QStringLiteral("frames001/") : QStringLiteral("frames002/"));
    const QStringList pictures = QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
    EXPECT_EQ(pictures.join(QLatin1Char(' ')).toStdString(),
              "Combined.bmp cov0001_Hoher_Kasten.bmp cov0002_Säntis_Ost.bmp");
    const QImage combined(folder + QStringLiteral("Combined.bmp"));
    ASSERT_FALSE(combined.isNull());
    EXPECT_EQ(combined.size(), p.picture->record.image.size());
    EXPECT_EQ(combined.convertToFormat(QImage::Format_RGB888),
              p.picture->record.image.convertToFormat(QImage::Format_RGB888));
    const QString sig = folder + QStringLiteral("cov0001_Hoher_Kasten.sig");
    EXPECT_EQ(QFile::exists(sig), keepGrid);
    if (!keepGrid) continue;
    EXPECT_EQ(QFileInfo(sig).size(), 30 + 2 * 100 * 100);
    pictures::SignalLayerHeader header;
    pictures::SignalGrid grid;
    ASSERT_TRUE(pictures::LoadSigFile(sig, header, grid));
    EXPECT_TRUE(grid == unitOne);  // the unit's own values, as its one-unit run gives them
    EXPECT_EQ(header.pix, 4);
    // Opening the unit's picture with its layer takes the layer.
    EXPECT_TRUE(pictures::SignalLayerFitsPicture(header, combined.width(), combined.height()));
  }
}

// A stop ends the job with no keep question, area, status text, log or
// combined picture; a run whose preconditions fail does nothing at all.
TEST_F(CombinedDialogRunTest, StopAndRefusal) {
  struct StopAtOnce : core::JobUi {
    void PumpEvents() override { core::JobState() = 0; }
  } ui;
  request.options = StudyOptionBits::SavePictures;
  network::NetworkState().CoverageSetupFileName = dir.filePath(QStringLiteral("net.cov"));
  core::StudyThreads() = 4;
  {
    MapPicture p;
    core::SetJobUi(&ui);
    const CombinedRunResult run = RunCombinedFromDialog(request);
    core::SetJobUi(nullptr);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.areaKm2, 0.0);
    EXPECT_EQ(p.keepQuestions, 0);
    EXPECT_TRUE(p.status.isEmpty());
    EXPECT_FALSE(QFile::exists(CoverageLogPath()));
    // A unit done before the stop keeps its frame (written from the picture
    // as it showed then); no combined picture, and a folder left empty goes.
    const QDir frames(dir.filePath(QStringLiteral("frames001")));
    if (frames.exists()) {
      const QStringList files = frames.entryList(QDir::Files);
      EXPECT_FALSE(files.isEmpty());
      for (const QString& file : files) EXPECT_TRUE(file.startsWith(QStringLiteral("cov"))) << file.toStdString();
    }
    EXPECT_EQ(core::JobState(), 0);
  }
  request.mobileUnit = 9;
  MapPicture p;
  int fronts = 0;
  pictures::WindowActs().BringToFront = [&](pictures::Picture&) { ++fronts; };
  EXPECT_FALSE(RunCombinedFromDialog(request).ok);
  EXPECT_EQ(fronts, 0);
  EXPECT_EQ(p.keepQuestions, 0);
}

// A net whose band read from a file is 0 or below: said with the
// frequencies when the study starts; nothing is shown, asked or drawn.
TEST_F(CombinedDialogRunTest, ANetWithoutAUsableFrequencyIsToldWhenTheStudyStarts) {
  for (const float mhz : {0.0f, -450.0f}) {
    network::NetRecord& n = network::NetworkState().Nets[size_t(request.net)];
    n.MinFrequency = n.MaxFrequency = mhz;
    messages.clear();
    MapPicture p;
    int fronts = 0;
    pictures::WindowActs().BringToFront = [&](pictures::Picture&) { ++fronts; };
    const std::vector<uint32_t> before = p.picture->pixels;
    EXPECT_FALSE(RunCombinedFromDialog(request).ok) << mhz;
    ASSERT_EQ(messages.size(), 1u) << mhz;
    EXPECT_TRUE(messages[0].contains(QStringLiteral(" MHz"))) << messages[0].toStdString();
    EXPECT_EQ(fronts, 0);
    EXPECT_EQ(p.keepQuestions, 0);
    EXPECT_TRUE(p.picture->pixels == before);
  }
}

// Fixed units chosen that all lie off the map take no part: they are named
// in one box and nothing is shown, asked or drawn. One of them on the map
// runs the study, the others left out without a word.
TEST_F(CombinedDialogRunTest, FixedUnitsAllOffTheMapAreNamedAndNothingIsDrawn) {
  network::NetworkStateRecord& m = network::NetworkState();
  m.Units[1].Name = QStringLiteral("North");
  m.Units[3].Name = QStringLiteral("South");
  m.Units[1].Longitude = 20;
  m.Units[3].Latitude = -10;
  {
    MapPicture p;
    const std::vector<uint32_t> before = p.picture->pixels;
    EXPECT_FALSE(RunCombinedFromDialog(request).ok);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("North, South "))) << messages[0].toStdString();
    EXPECT_EQ(p.keepQuestions, 0);
    EXPECT_TRUE(p.picture->pixels == before);
    EXPECT_FALSE(QFile::exists(CoverageLogPath()));
  }
  messages.clear();
  m.Units[3].Latitude = m.Units[1].Latitude - 0.02f;
  MapPicture p;
  const CombinedRunResult run = RunCombinedFromDialog(request);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.unitsComputed, 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(p.keepQuestions, 1);
}


// The legend of a colour-table plot writes the run's threshold unit into the
// study settings the project file keeps; the run comes after the dialog has
// closed, so the run itself marks the network changed when that unit is
// another, and leaves the mark alone when it is the same or no legend is
// drawn.
TEST_F(CombinedDialogRunTest, ALegendInAnotherUnitMarksTheNetworkChanged) {
  network::NetworkStateRecord& m = network::NetworkState();
  request.legendPosition = 1;
  struct Case {
    const char* what;
    int16_t held;
    int16_t colorMode;
    bool changed;
  } cases[] = {
      {"colour table, held in S-units", kSUnit, kColorTable, true},
      {"colour table, held in dBm as run", kDbm, kColorTable, false},
      {"one colour, no legend", kSUnit, kSingleColor, false},
  };
  for (const Case& c : cases) {
    m.CoverageSettings.ThresholdMode = c.held;
    m.NetworkChanged = 0;
    request.colorMode = c.colorMode;
    SignalColorMode() = c.colorMode;
    MapPicture p;
    ASSERT_TRUE(RunCombinedFromDialog(request).ok) << c.what;
    EXPECT_EQ(m.CoverageSettings.ThresholdMode, c.changed ? kDbm : c.held) << c.what;
    EXPECT_EQ(m.NetworkChanged != 0, c.changed) << c.what;
  }
}

}  // namespace
}  // namespace studies
