// The dialogs' runs through the studies' window half, on the ridge map: the
// polar coverage's keep question, coverage log, area on the status line and
// table; the best-site search's frames folder and saved pictures.
#include <QDir>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "pictures/colorscales.h"
#include "pictures/windowacts.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "studies/coveragelog.h"
#include "studies/bestsites.h"
#include "studies/combinedtestnet.h"
#include "studies/polartestmap.h"
#include "studies/studyfixture.h"
#include "studies/ui/frmBestSites.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"
#include "studies/ui/frmFresnel.h"
#include "studies/ui/frmInterference.h"
#include "studies/ui/frmVisual.h"
#include "studies/ui/signalplotrun.h"
#include "terrain/profilestate.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

using testing::MapPicture;

// The ridge map, the centre at its middle with a 10 m antenna, one blue
// fill above -100 dBm, 3 km.
class DialogRunTest : public testing::StudyFixture {
 protected:
  void SetUp() override {
    StudyFixture::SetUp();
    testing::LoadRidgeMap();
    const auto& c = terrain::TerrainState().MapCorners;
    testing::MakePolarNetwork((c.Lat[0] + c.Lat[2]) / 2, (c.Lon[0] + c.Lon[1]) / 2, 10);
    testing::SetPolarStudy();
    network::CoverageSettingsRecord& s = network::NetworkState().CoverageSettings;
    s.MaxRange = 3;
    s.AreaStyle = kAreaFill | kAreaUniform;
    s.AreaColor = 0xFF0000;
    StudyState().StudyLowThreshold = -100;
    StudyState().StudyHighThreshold = -60;
    SignalColorMode() = kSingleColor;
  }
  QString LogText() { return QString::fromLatin1(testsupport::ReadWholeFile(CoverageLogPath())); }
};

TEST_F(DialogRunTest, TheDrawingIsKeptLoggedAndItsAreaShown) {
  StudyState().CentreReceives = 7;
  MapPicture p;
  const PolarResult result = RunPolarFromDialog(testing::PolarRequestOfTheSetUp());
  ASSERT_TRUE(result.ok);
  ASSERT_GT(result.areaKm2, 0.0);
  EXPECT_EQ(LastPolarRun().areaKm2, result.areaKm2);
  EXPECT_EQ(StudyState().CentreReceives, 0);  // the centre transmits
  // The keep question once, the drawing kept in the picture without its
  // signal layer, the job ended.
  EXPECT_EQ(p.keepQuestions, 1);
  EXPECT_FALSE(p.HasSignalLayer());
  EXPECT_EQ(core::JobState(), 0);
  // The area on the status label and one log entry of three lines naming
  // the picture.
  const QString rounded = QString::number(std::llround(result.areaKm2));
  EXPECT_TRUE(p.status.contains(rounded)) << p.status.toStdString();
  EXPECT_EQ(LogText().count(QStringLiteral("\r\n")), 3);
  EXPECT_TRUE(LogText().contains(QStringLiteral("map.jpg")));
  EXPECT_EQ(p.saveQuestions, 0);
}

// A centre the model refuses (its antenna more than 3,000 m above the
// ground) covers nothing: the status label said nothing of it, as for a
// centre truly heard nowhere. It now says how many radials were not computed.
TEST_F(DialogRunTest, RadialsTheModelRefusedAreSaidOnTheStatusLabel) {
  network::NetworkState().Systems[1].AntennaHeight = 3000.5f;
  MapPicture p;
  const PolarResult result = RunPolarFromDialog(testing::PolarRequestOfTheSetUp());
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.areaKm2, 0.0);
  ASSERT_GT(result.radialsRefused, 0);
  EXPECT_EQ(p.status, radiolink::ModelRefusalsText(result.radialsRefused));
}

// The keep question waits after the study while the main window's timer
// goes on: a position datagram may rename the centre unit meanwhile. The log
// names the unit the study was centred on.
TEST_F(DialogRunTest, TheLogNamesTheCentreAsTheStudyTookIt) {
  MapPicture p;
  const PolarRequest request = testing::PolarRequestOfTheSetUp();
  network::UnitRecord& centre = network::NetworkState().Units[size_t(request.centreUnit)];
  centre.Name = QStringLiteral("Hilltop");
  StudyPorts().AskKeepOverlay = [&](const QString&) {
    centre.Name = QStringLiteral("Renamed");
    return p.keepAnswer;
  };
  ASSERT_TRUE(RunPolarFromDialog(request).ok);
  EXPECT_TRUE(LogText().contains(QStringLiteral("Hilltop"))) << LogText().toStdString();
  EXPECT_FALSE(LogText().contains(QStringLiteral("Renamed")));
}

TEST_F(DialogRunTest, TheTableIsSavedWhereTheUserSaysAndRemembered) {
  core::ProgramSettings().StudyOptions = StudyOptionBits::SaveData;
  MapPicture p;
  p.savePath = dir.filePath(QStringLiteral("table.txt"));
  const PolarResult result = RunPolarFromDialog(testing::PolarRequestOfTheSetUp());
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(p.saveQuestions, 1);
  const QByteArray written = testsupport::ReadWholeFile(p.savePath);
  EXPECT_EQ(written, PolarTable(result));
  EXPECT_EQ(result.table, written);
  EXPECT_EQ(LastPolarRun().table, written);
  EXPECT_EQ(network::NetworkState().StudyDataFileName, p.savePath);
  EXPECT_TRUE(messages.empty());
}

// A table that cannot be written says so, naming the file; the plot and its
// area stay and the remembered path is not moved to the failed one.
TEST_F(DialogRunTest, ATableThatCannotBeWrittenIsReportedAndKeepsTheRememberedPath) {
  core::ProgramSettings().StudyOptions = StudyOptionBits::SaveData;
  network::NetworkState().StudyDataFileName = QStringLiteral("earlier.txt");
  struct Case {
    const char* what;
    QString path;
  } cases[] = {
      {"a missing folder", dir.filePath(QStringLiteral("no such folder/table.txt"))},
      {"a folder in the file's place", dir.filePath(QStringLiteral("taken"))},
  };
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken")));
  for (const Case& c : cases) {
    messages.clear();
    MapPicture p;
    p.savePath = c.path;
    const PolarResult result = RunPolarFromDialog(testing::PolarRequestOfTheSetUp());
    ASSERT_TRUE(result.ok) << c.what;
    EXPECT_GT(result.areaKm2, 0.0) << c.what;
    EXPECT_TRUE(result.table.isEmpty()) << c.what;
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_TRUE(messages[0].contains(c.path)) << c.what << ": " << messages[0].toStdString();
    EXPECT_EQ(network::NetworkState().StudyDataFileName, QStringLiteral("earlier.txt")) << c.what;
  }
}

TEST_F(DialogRunTest, MoreThan361RadialsWriteNoTableAndSayWhy) {
  network::NetworkState().CoverageSettings.AzimuthStep = 0.5f;
  core::ProgramSettings().StudyOptions = StudyOptionBits::SaveData;
  MapPicture p;
  p.savePath = dir.filePath(QStringLiteral("table.txt"));
  ASSERT_TRUE(RunPolarFromDialog(testing::PolarRequestOfTheSetUp()).ok);
  EXPECT_EQ(p.saveQuestions, 0);
  EXPECT_FALSE(QFile::exists(p.savePath));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("361")));
}

TEST_F(DialogRunTest, NothingCoveredWritesNoLogStatusOrTable) {
  StudyState().StudyLowThreshold = -20;
  StudyState().StudyHighThreshold = -10;
  core::ProgramSettings().StudyOptions = StudyOptionBits::SaveData;
  MapPicture p;
  p.savePath = dir.filePath(QStringLiteral("table.txt"));
  EXPECT_TRUE(RunPolarFromDialog(testing::PolarRequestOfTheSetUp()).ok);
  EXPECT_EQ(LastPolarRun().areaKm2, 0.0);
  EXPECT_FALSE(QFile::exists(CoverageLogPath()));
  EXPECT_TRUE(p.status.isEmpty());
  EXPECT_EQ(p.saveQuestions, 0);
}

// A centre off the picture: nothing is shown, asked or started.
TEST_F(DialogRunTest, ARequestThatCannotRunOnThePictureDoesNothing) {
  MapPicture p;
  int fronts = 0;
  pictures::WindowActs().BringToFront = [&](pictures::Picture&) { ++fronts; };
  network::NetworkState().Units[1].Longitude += 5;
  EXPECT_FALSE(RunPolarFromDialog(testing::PolarRequestOfTheSetUp()).ok);
  EXPECT_EQ(fronts, 0);
  EXPECT_EQ(p.keepQuestions, 0);
  EXPECT_TRUE(core::JobControl().StatusText.isEmpty());
}

// A centre (polar) or a transmitter (interference) off the map: the study
// cannot run, and says so naming the unit, where it ended without a word;
// nothing is shown, asked or drawn.
TEST_F(DialogRunTest, AUnitOffTheMapIsNamedWhenTheStudyCannotStart) {
  struct Study {
    const char* what;
    std::function<int16_t()> prepare;  // the unit to move off the map
    std::function<bool()> run;
  } studies[] = {
      {"polar", [] { return testing::PolarRequestOfTheSetUp().centreUnit; },
       [] { return RunPolarFromDialog(testing::PolarRequestOfTheSetUp()).ok; }},
      {"best sites, the one address point", [] { return network::NetworkState().StudyRxUnit; },
       [] { return RunBestSitesFromDialog(testing::BestSiteRequestOfTheSetUp(QStringLiteral("net"))).ok; }},
      {"interference, the wanted transmitter",
       [] {
         testing::RidgeInterferenceNetwork();
         return testing::InterferenceRequestOfTheSetUp().wanted;
       },
       [] { return RunInterferenceFromDialog(testing::InterferenceRequestOfTheSetUp()).ok; }},
      {"interference, the interferer",
       [] {
         testing::RidgeInterferenceNetwork();
         return testing::InterferenceRequestOfTheSetUp().interferer;
       },
       [] { return RunInterferenceFromDialog(testing::InterferenceRequestOfTheSetUp()).ok; }},
  };
  for (const Study& study : studies) {
    network::UnitRecord& unit = network::NetworkState().Units[size_t(study.prepare())];
    const float longitude = unit.Longitude;
    unit.Name = QStringLiteral("Far Away").leftJustified(20);
    unit.Longitude += 5;
    messages.clear();
    MapPicture p;
    int fronts = 0;
    pictures::WindowActs().BringToFront = [&](pictures::Picture&) { ++fronts; };
    const std::vector<uint32_t> before = p.picture->pixels;
    EXPECT_FALSE(study.run()) << study.what;
    ASSERT_EQ(messages.size(), 1u) << study.what;
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Far Away "))) << study.what << ": " << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8("خارج از محدوده نقشه"))) << messages[0].toStdString();
    EXPECT_EQ(fronts, 0) << study.what;
    EXPECT_EQ(p.keepQuestions, 0) << study.what;
    EXPECT_TRUE(p.picture->pixels == before) << study.what;
    EXPECT_EQ(core::JobState(), 0);
    unit.Longitude = longitude;
  }
}

// A net whose band read from a file is 0 or below: the model refuses every
// path and the study drew nothing, or a picture of nothing, without a word.
// Each study says so with the frequencies when started, and nothing is
// shown, asked or drawn.
TEST_F(DialogRunTest, ANetWithoutAUsableFrequencyIsToldWhenTheStudyStarts) {
  struct Study {
    const char* what;
    std::function<void()> prepare;
    std::function<bool()> run;
  } studies[] = {
      {"polar", [] {}, [] { return RunPolarFromDialog(testing::PolarRequestOfTheSetUp()).ok; }},
      {"interference", [] { testing::RidgeInterferenceNetwork(); },
       [] { return RunInterferenceFromDialog(testing::InterferenceRequestOfTheSetUp()).ok; }},
      {"best sites", [] {},
       [] { return RunBestSitesFromDialog(testing::BestSiteRequestOfTheSetUp(QStringLiteral("net"))).ok; }},
  };
  for (const Study& study : studies) {
    study.prepare();
    for (const float mhz : {0.0f, -450.0f, std::nanf("")}) {
      network::NetRecord& n = network::NetworkState().Nets[size_t(network::NetworkState().StudyNet)];
      n.MinFrequency = n.MaxFrequency = mhz;
      messages.clear();
      MapPicture p;
      int fronts = 0;
      pictures::WindowActs().BringToFront = [&](pictures::Picture&) { ++fronts; };
      const std::vector<uint32_t> before = p.picture->pixels;
      EXPECT_FALSE(study.run()) << study.what << " " << mhz;
      ASSERT_EQ(messages.size(), 1u) << study.what << " " << mhz;
      EXPECT_TRUE(messages[0].contains(QStringLiteral(" MHz"))) << messages[0].toStdString();
      EXPECT_EQ(fronts, 0) << study.what;
      EXPECT_EQ(p.keepQuestions, 0) << study.what;
      EXPECT_TRUE(p.picture->pixels == before) << study.what;
      EXPECT_EQ(core::JobState(), 0);
    }
  }
}

// A net whose every path the model refuses (a band below 20 MHz, antennas
// more than 3,000 m above the ground): the combined coverage drew every
// cell as not covered, the interference study and the best-site search no
// reached cell, and each ended with "completed." as for a net heard
// nowhere. Each now says on the status line, once the job has ended, how
// many of its paths were not computed; the drawing stays as it was.
TEST_F(DialogRunTest, EachStudySaysHowManyPathsTheModelRefused) {
  CombinedRequest combined;
  struct Study {
    const char* what;
    std::function<void()> prepare;
    std::function<std::pair<bool, int64_t>()> run;  // drawn, and the paths refused
  } studies[] = {
      {"polar", [] {},
       [] {
         const PolarResult r = RunPolarFromDialog(testing::PolarRequestOfTheSetUp());
         return std::pair<bool, int64_t>{r.ok, r.radialsRefused};
       }},
      {"best sites", [] {},
       [] {
         const BestSiteRunResult r = RunBestSitesFromDialog(testing::BestSiteRequestOfTheSetUp(QStringLiteral("net")));
         return std::pair<bool, int64_t>{r.ok, r.linksRefused};
       }},
      {"interference", [] { testing::RidgeInterferenceNetwork(); },
       [] {
         const InterferenceRunResult r = RunInterferenceFromDialog(testing::InterferenceRequestOfTheSetUp());
         return std::pair<bool, int64_t>{r.ok, r.linksRefused};
       }},
      {"combined", [&] { combined = testing::RidgeCombinedNet(); },
       [&] {
         const CombinedRunResult r = RunCombinedFromDialog(combined);
         return std::pair<bool, int64_t>{r.ok, r.cellsRefused};
       }},
  };
  struct Refusal {
    const char* what;
    std::function<void(network::NetworkStateRecord&)> apply;
  } refusals[] = {
      {"a band of 10 MHz",
       [](network::NetworkStateRecord& m) {
         for (network::NetRecord& n : m.Nets) n.MinFrequency = 9, n.MaxFrequency = 11;
       }},
      {"antennas 3,000.5 m high",
       [](network::NetworkStateRecord& m) {
         for (network::SystemRecord& s : m.Systems) s.AntennaHeight = 3000.5f;
       }},
  };
  for (const Study& study : studies) {
    for (const Refusal& refusal : refusals) {
      const std::string what = std::string(study.what) + ", " + refusal.what;
      study.prepare();
      const network::NetworkStateRecord before = network::NetworkState();
      // The same study the model computes says nothing of refusals.
      {
        MapPicture p;
        const auto [drawn, refused] = study.run();
        ASSERT_TRUE(drawn) << what;
        EXPECT_EQ(refused, 0) << what;
        EXPECT_FALSE(p.status.contains(radiolink::ModelRefusalsText(1).section(QLatin1Char(':'), 0, 0))) << what;
      }
      refusal.apply(network::NetworkState());
      messages.clear();
      MapPicture p;
      const auto [drawn, refused] = study.run();
      ASSERT_TRUE(drawn) << what;
      ASSERT_GT(refused, 0) << what;
      EXPECT_EQ(p.status, radiolink::ModelRefusalsText(refused)) << what;
      EXPECT_TRUE(messages.empty()) << what << ": " << messages.front().toStdString();
      EXPECT_EQ(core::JobState(), 0) << what;
      network::NetworkState() = before;
    }
  }
}

// The job's window, which at the third event pump of the run (after the
// 100 with which the job's start lets events run) throws (a run-time error,
// memory that cannot be had, as a study's own step may meet them) or
// presses Stop.
struct FaultingJobUi : core::JobUi {
  enum class Act { None, Error, NoMemory, Stop } act = Act::None;
  bool running = false;
  int pumps = 0;
  void OnBeginJob(int16_t) override {
    running = true;
    pumps = 0;
  }
  void OnEndJob() override { running = false; }
  void PumpEvents() override {
    if (!running || ++pumps != 100 + 3) return;
    switch (act) {
      case Act::None: break;
      case Act::Error: throw std::runtime_error("the disk is full");
      case Act::NoMemory: throw std::bad_alloc();
      case Act::Stop: core::JobState() = 0; break;
    }
  }
};

// Each study run from its dialog ends its job as it went: "completed." after
// a drawing gone to its end, "stopped by user." after a Stop, and after a
// failure inside the run a box and then the status line saying that the
// study failed and why (the program's text for memory that cannot be had),
// with no keep question. A failure ended as "completed." (the combined
// coverage's said why, a lack of memory in the library's words).
TEST_F(DialogRunTest, EachStudySaysOnTheStatusLineWhetherItCompletedStoppedOrFailed) {
  const network::UnitRecord& centre = network::NetworkState().Units[1];
  VisualRequest visual;
  visual.longitude = centre.Longitude, visual.latitude = centre.Latitude, visual.groundElevation = 100;
  visual.maxRangeKm = 3;
  FresnelRequest fresnel;
  fresnel.longitude = centre.Longitude, fresnel.latitude = centre.Latitude, fresnel.groundElevation = 100;
  fresnel.maxRangeKm = 3;
  CombinedRequest combined;
  struct Study {
    const char* what;
    std::function<void()> prepare;
    std::function<bool()> run;
  } studies[] = {
      {"polar", [] {}, [] { return RunPolarFromDialog(testing::PolarRequestOfTheSetUp()).ok; }},
      {"best sites", [] {},
       [] { return RunBestSitesFromDialog(testing::BestSiteRequestOfTheSetUp(QStringLiteral("net"))).ok; }},
      {"visual", [] {}, [&] { return RunVisualFromDialog(visual); }},
      // The Fresnel coverage works on the picture's committed image.
      {"Fresnel", [] {},
       [&] { return pictures::Pictures().Current()->Commit() && RunFresnelFromDialog(fresnel); }},
      {"interference", [] { testing::RidgeInterferenceNetwork(); },
       [] { return RunInterferenceFromDialog(testing::InterferenceRequestOfTheSetUp()).ok; }},
      {"combined", [&] { combined = testing::RidgeCombinedNet(); },
       [&] { return RunCombinedFromDialog(combined).ok; }},
  };
  using Act = FaultingJobUi::Act;
  FaultingJobUi ui;
  core::SetJobUi(&ui);
  const QString noMemory = QString::fromUtf8("\u062D\u0627\u0641\u0638\u0647 \u06A9\u0627\u0641\u06CC \u0646\u06CC\u0633\u062A");
  for (const Study& study : studies) {
    study.prepare();
    for (const Act act : {Act::None, Act::Error, Act::NoMemory, Act::Stop}) {
      const std::string what = std::string(study.what) + " act " + std::to_string(int(act));
      ui.act = act;
      messages.clear();
      core::JobControl().StatusText.clear();
      MapPicture p;
      const bool drawn = study.run();
      EXPECT_EQ(core::JobState(), 0) << what;
      EXPECT_FALSE(ui.running) << what;
      const QString status = core::JobControl().StatusText;
      switch (act) {
        case Act::None:
          EXPECT_TRUE(drawn) << what;
          EXPECT_EQ(status, core::CompletedText()) << what;
          EXPECT_EQ(p.keepQuestions, 1) << what;
          break;
        case Act::Error:
        case Act::NoMemory: {
          EXPECT_FALSE(drawn) << what;
          EXPECT_TRUE(status.contains(act == Act::Error ? QStringLiteral("the disk is full") : noMemory))
              << what << ": " << status.toStdString();
          // The study's own text, told once in a box too.
          EXPECT_TRUE(status.startsWith(QString::fromUtf8("\u062E\u0637\u0627 \u062F\u0631 "))) << what;
          EXPECT_EQ(messages, std::vector<QString>{status}) << what;
          EXPECT_EQ(p.keepQuestions, 0) << what;
          break;
        }
        case Act::Stop:
          EXPECT_FALSE(drawn) << what;
          EXPECT_EQ(status, core::StoppedByUserText()) << what;
          EXPECT_TRUE(messages.empty()) << what;
          EXPECT_EQ(p.keepQuestions, 0) << what;
          break;
      }
    }
  }
  core::SetJobUi(nullptr);

  // A picture whose committed image cannot be read gives the Fresnel
  // coverage nothing to draw on: a failure too, where it "completed.".
  ui.act = Act::None;
  messages.clear();
  MapPicture p;
  EXPECT_FALSE(RunFresnelFromDialog(fresnel));
  const QString fresnelFailed = QString::fromUtf8(
      "\u062E\u0637\u0627 \u062F\u0631 \u0645\u062D\u0627\u0633\u0628\u0647 \u067E\u0648\u0634\u0634 "
      "\u0646\u0627\u062D\u06CC\u0647 \u0641\u0631\u0646\u0644");
  EXPECT_EQ(core::JobControl().StatusText, fresnelFailed);
  EXPECT_EQ(messages, std::vector<QString>{fresnelFailed});
  EXPECT_EQ(p.keepQuestions, 0);
}

// The interference study over the ridge, restricted to the picture's
// selection as its window shows it when the run starts; the keep question
// once, the signal layer dropped with the drawing kept.
TEST_F(DialogRunTest, TheInterferenceRunTakesTheSelectionOfThePicturesWindow) {
  testing::RidgeInterferenceNetwork();
  StudyState().StudyInSelection = 1;
  MapPicture p;
  pictures::WindowActs().Selection = [](pictures::Picture&) { return SelectionBox{true, 40, 100, 60, 30}; };
  const InterferenceRunResult run = RunInterferenceFromDialog(testing::InterferenceRequestOfTheSetUp());
  ASSERT_TRUE(run.ok);
  // Columns whose centre 4 j + 2 lies in [40, 100): 10..24; rows in [100, 130): 25..31.
  for (int32_t i = 0; i < run.ny; ++i)
    for (int32_t j = 0; j < run.nx; ++j) {
      const bool inside = j >= 10 && j <= 24 && i >= 25 && i <= 31;
      ASSERT_EQ(run.classes[static_cast<size_t>(i) * run.nx + j] != kCellNotComputed, inside) << j << "," << i;
    }
  EXPECT_TRUE(LastInterferenceRun().classes == run.classes);
  EXPECT_EQ(p.keepQuestions, 1);
  EXPECT_FALSE(p.HasSignalLayer());
  EXPECT_EQ(core::JobState(), 0);
}

// A signal plot that throws while it reads its file (a run-time error,
// memory that cannot be had) says so in a box and then on the status line;
// it ended "completed.". What it drew stays for the keep question, asked
// whatever the file gave; a plot to its end still says "completed.", a Stop
// "stopped by user.".
TEST_F(DialogRunTest, ASignalPlotSaysOnTheStatusLineWhetherItCompletedStoppedOrFailed) {
  const network::UnitRecord& centre = network::NetworkState().Units[1];
  QByteArray bytes = "Combined\t40.0dB\t-107.0dBm\r\nCentre\t47.0\t9.0\r\nLat\tLon\tLevel\tUnit\r\n";
  for (int i = 0; i < 200; ++i)
    bytes += QByteArray::number(centre.Latitude + 0.0005 * (i % 20), 'f', 4) + '\t' +
             QByteArray::number(centre.Longitude + 0.0005 * (i / 20), 'f', 4) + "\t 020.0\t1\r\n";
  const QString path = dir.filePath(QStringLiteral("plot.txt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(path, bytes));
  using Act = FaultingJobUi::Act;
  FaultingJobUi ui;
  core::SetJobUi(&ui);
  for (const Act act : {Act::None, Act::Error, Act::Stop}) {
    ui.act = act;
    messages.clear();
    MapPicture p;
    const SignalPlotResult result = PlotSignalFile(path);
    const QString status = core::JobControl().StatusText;
    EXPECT_EQ(p.keepQuestions, 1) << int(act);
    EXPECT_EQ(core::JobState(), 0) << int(act);
    switch (act) {
      case Act::None:
        EXPECT_EQ(result.status, SignalPlotStatus::kDone);
        EXPECT_EQ(status, core::CompletedText());
        EXPECT_TRUE(messages.empty());
        break;
      case Act::Error:
        EXPECT_TRUE(status.contains(QStringLiteral("the disk is full"))) << status.toStdString();
        EXPECT_EQ(messages, std::vector<QString>{status});
        break;
      default:
        EXPECT_EQ(result.status, SignalPlotStatus::kStopped);
        EXPECT_EQ(status, core::StoppedByUserText());
        EXPECT_TRUE(messages.empty());
        break;
    }
  }
  core::SetJobUi(nullptr);
}

// The signal plot asks to keep its drawing while its job is on, even when
// its file was refused (which it tells, naming the file).
TEST_F(DialogRunTest, ASignalPlotAsksToKeepEvenWhenItsFileIsRefused) {
  MapPicture p;
  int keeps = 0;
  bool jobOn = false;
  StudyPorts().AskKeepOverlay = [&](const QString&) {
    ++keeps;
    jobOn = core::JobState() != 0;
    return int16_t{kKeptInPicture};
  };
  const SignalPlotResult result = PlotSignalFile(dir.filePath(QStringLiteral("none.txt")));
  EXPECT_EQ(result.status, SignalPlotStatus::kRefused);
  EXPECT_EQ(keeps, 1);
  EXPECT_TRUE(jobOn);
  EXPECT_EQ(core::JobState(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("none.txt")));
}

// The best-site search over the net (the centre and one address unit):
// each point's picture and the result saved into the next free frames
// folder beside the project, the keep question once.
class BestSitesDialogRunTest : public DialogRunTest {
 protected:
  void SetUp() override {
    DialogRunTest::SetUp();
    network::NetworkState().CoverageSetupFileName = dir.filePath(QStringLiteral("demo.cov"));
    core::ProgramSettings().CombSize = 10;  // cells of 10 pixels
  }
  static BestSiteRequest Request(const QString& source) {
    return testing::BestSiteRequestOfTheSetUp(source, true);
  }
  QStringList Folders() { return QDir(dir.path()).entryList({QStringLiteral("frames*")}, QDir::Dirs); }
};

TEST_F(BestSitesDialogRunTest, PicturesGoToTheNextFreeFramesFolder) {
  for (int n = 1; n <= 4; ++n)
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("frames%1").arg(n, 3, 10, QLatin1Char('0'))));
  MapPicture p;
  // A signal layer the picture had before: the search leaves it.
  p.picture->record.signal.DimSig(4, 3, 10);
  const BestSiteRunResult result = RunBestSitesFromDialog(Request(QStringLiteral("net")));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.k, 1);
  const QString folder = dir.filePath(QStringLiteral("frames005/"));
  const std::vector<QString> expected = {folder + QStringLiteral("cov0001.bmp"),
                                         folder + QStringLiteral("Combined.bmp")};
  EXPECT_EQ(result.saved, expected);
  for (const QString& path : expected) EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
  EXPECT_EQ(LastBestSiteRun().saved, expected);
  EXPECT_EQ(p.keepQuestions, 1);
  EXPECT_TRUE(p.HasSignalLayer());  // the search drops no signal layer
  EXPECT_EQ(core::JobState(), 0);
}

// A refused waypoint file: its message, no job, no question, and no frames
// folder left behind.
TEST_F(BestSitesDialogRunTest, ARefusedFileLeavesNoFramesFolder) {
  MapPicture p;
  const QStringList before = Folders();
  const BestSiteRunResult result = RunBestSitesFromDialog(Request(dir.filePath(QStringLiteral("missing.plt"))));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(p.keepQuestions, 0);
  EXPECT_TRUE(core::JobControl().StatusText.isEmpty());
  EXPECT_EQ(Folders(), before);
}

// A waypoint file whose points all lie off the map is named in the same
// box: no point would take part, and the search drew its legend over
// nothing and asked to keep it.
TEST_F(BestSitesDialogRunTest, AWaypointFileWhosePointsAllLieOffTheMapIsNamed) {
  const QString path = dir.filePath(QStringLiteral("far.plt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(
      path, "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
            "0,2,255,track,0,0,2,8421376\r\n2\r\n10.5,20.25,0,100\r\n10.6,20.35,0,100\r\n"));
  MapPicture p;
  const std::vector<uint32_t> before = p.picture->pixels;
  const BestSiteRunResult result = RunBestSitesFromDialog(Request(path));
  EXPECT_FALSE(result.ok);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(path + QLatin1Char(' '))) << messages[0].toStdString();
  EXPECT_EQ(p.keepQuestions, 0);
  EXPECT_TRUE(p.picture->pixels == before);
  EXPECT_TRUE(Folders().isEmpty());
}

}  // namespace
}  // namespace studies
