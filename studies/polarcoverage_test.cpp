#include "studies/polarcoverage.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <random>
#include <set>
#include <thread>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/orderedpipeline.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "pictures/colorscales.h"
#include "pictures/pictureset.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "studies/coveragelog.h"
#include "studies/polartestmap.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"
#include "core/rounding.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

using testing::MapPicture;

// The path loss of one model call on a profile's own arrays, without clutter.
double ModelPathLoss(::ModelRecord record, double* elevation, double* loss, uint8_t* landCover, int16_t endPointOnly) {
  static const std::array<double, 16> zeros{};
  radiolink::ModelArrays arrays;
  arrays.elevationProfile = elevation;
  arrays.pointLoss = loss;
  arrays.landCover = landCover;
  arrays.clutterHeights = zeros.data();
  arrays.clutterDensities = zeros.data();
  radiolink::ModelCallInputs inputs;
  inputs.endPointOnly = endPointOnly;
  radiolink::CallPropagationModelOn(record, arrays, inputs, radiolink::ResolveModelEntry());
  return record.PathLoss;
}

class PolarCoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    ASSERT_NE(radiolink::ResolveModelEntry(), nullptr);
    core::SetProgramFolderForTests(dir.path());
    previousSink = core::SetMessageSink([this](const QString& prompt, int32_t) {
      messages.push_back(prompt);
      return core::vbOK;
    });
    core::ResetJobControl();
    core::ResetProgramSettings();
    pictures::ResetColorScales();
    network::ResetNetworkState();
    network::ResetAntennaCache();
    terrain::ResetTerrainState();
    terrain::ResetProfileState();
    radiolink::ResetLinkState();
    ResetStudyState();
    core::StudyThreads() = 0;
  }
  void TearDown() override {
    core::SetMessageSink(previousSink);
    core::SetProgramFolderForTests(QString());
    StudyPorts() = Ports{};
    radiolink::UnitRadioValues() = radiolink::UnitRadioSources{};
    core::ResetJobControl();
    core::ResetProgramSettings();
    pictures::ResetColorScales();
    network::ResetNetworkState();
    terrain::ResetTerrainState();
    terrain::ResetProfileState();
    radiolink::ResetLinkState();
    ResetStudyState();
    core::StudyThreads() = 0;
  }
  // The ridge map with a centre at its middle (pixel 200, 200), 10 m antenna,
  // single blue fill drawn opaque above -100 dBm, a red contour, 15 km.
  void RidgeStudy() {
    testing::LoadRidgeMap();
    const auto& c = terrain::TerrainState().MapCorners;
    testing::MakePolarNetwork((c.Lat[0] + c.Lat[2]) / 2, (c.Lon[0] + c.Lon[1]) / 2, 10);
    testing::SetPolarStudy();
    network::CoverageSettingsRecord& s = network::NetworkState().CoverageSettings;
    s.MaxRange = 15;
    s.AreaStyle = kAreaFill | kAreaUniform;
    s.AreaColor = kBlue;
    s.Contour = 1;
    s.ContourColor = kRed;
    StudyState().StudyLowThreshold = -100;
    StudyState().StudyHighThreshold = -60;
    SignalColorMode() = kSingleColor;
  }
  int32_t Pixel(const MapPicture& p, int x, int y) {
    return ColorOfPixel(p.picture->pixels[size_t(y) * size_t(p.picture->BoxWidth()) + size_t(x)]);
  }
  // The engine on the current picture (the bound stand-in) with the
  // program's job control, as the dialog's run calls it; its result in `last`.
  bool Run(const PolarRequest& request = testing::PolarRequestOfTheSetUp()) {
    pictures::Picture* picture = pictures::Pictures().Current();
    if (!picture) return false;
    core::JobControlSink sink;
    last = RunPolarCoverage(request, *picture, sink);
    return last.ok;
  }

  static constexpr int32_t kBlue = 0xFF0000, kRed = 0x0000FF;
  QTemporaryDir dir;
  core::MessageSink previousSink;
  std::vector<QString> messages;
  PolarResult last;
};

TEST_F(PolarCoverageTest, RingsStopBehindARidgeAndTheContourLiesAtTheLowThreshold) {
  RidgeStudy();
  MapPicture p;
  ASSERT_TRUE(Run());
  // West: flat ground covered out to 10 km; east: the shadow behind the ridge.
  EXPECT_EQ(Pixel(p, 100, 200), kBlue);
  EXPECT_EQ(Pixel(p, 230, 200), kBlue);
  EXPECT_EQ(Pixel(p, 300, 200), 0xFFFFFF);
  EXPECT_EQ(Pixel(p, 300, 210), 0xFFFFFF);
  // Along the east radial the fill ends at the ridge, where the contour runs.
  int lastBlue = -1;
  for (int x = 201; x < 400; ++x)
    if (Pixel(p, x, 200) == kBlue) lastBlue = x;
  ASSERT_GT(lastBlue, 235);
  ASSERT_LT(lastBlue, 260);
  bool contourNear = false;
  for (int x = lastBlue - 2; x <= lastBlue + 3; ++x) contourNear = contourNear || Pixel(p, x, 200) == kRed;
  EXPECT_TRUE(contourNear);
  // The area: the painted cells, within the few pixels the contour hides.
  int painted = 0, contour = 0;
  for (uint32_t px : p.picture->pixels) {
    painted += ColorOfPixel(px) == kBlue;
    contour += ColorOfPixel(px) == kRed;
  }
  const double pixelKm2 = 0.1 * 0.1;
  EXPECT_GT(last.areaKm2, painted * pixelKm2 * 0.97);
  EXPECT_LT(last.areaKm2, (painted + contour) * pixelKm2 * 1.03);
  // Nothing asked or written: that is the caller's.
  EXPECT_EQ(p.keepQuestions, 0);
  EXPECT_FALSE(QFile::exists(CoverageLogPath()));
  EXPECT_EQ(core::JobState(), 0);
}

TEST_F(PolarCoverageTest, AWindowThroughNorthHas121RadialsAndExportsThemInOrder) {
  RidgeStudy();
  network::CoverageSettingsRecord& s = network::NetworkState().CoverageSettings;
  s.AzimuthMin = 300;
  s.AzimuthMax = 60;
  s.MaxRange = 5;
  core::ProgramSettings().StudyOptions = StudyOptionBits::SaveData;
  MapPicture p;
  ASSERT_TRUE(Run());
  EXPECT_EQ(last.radials, 121);
  const QList<QByteArray> lines = PolarTable(last).split('\n');
  ASSERT_GT(lines.size(), 3);
  EXPECT_EQ(lines[0] + '\n', PolarDataHeader());
  std::vector<double> azimuths;
  for (qsizetype k = 1; k < lines.size(); ++k) {
    if (lines[k].isEmpty()) continue;
    const QList<QByteArray> f = lines[k].trimmed().split('\t');
    ASSERT_EQ(f.size(), 7) << lines[k].toStdString();
    if (azimuths.empty() || azimuths.back() != f[0].toDouble()) azimuths.push_back(f[0].toDouble());
  }
  ASSERT_EQ(azimuths.size(), 121u);
  EXPECT_EQ(azimuths.front(), 300.0);
  EXPECT_EQ(azimuths.back(), 420.0);
  EXPECT_TRUE(std::is_sorted(azimuths.begin(), azimuths.end()));
}

// A window that closes on itself has a last radial on (or past) the first
// one's bearing: that part of the turn is painted twice but counts once in
// the area. Each full window is compared with the same radials without the
// repeated one; a step that does not divide the turn counts the last radial
// for the part of the turn it alone covers (3 of its 7 degrees).
TEST_F(PolarCoverageTest, AFullTurnCountsTheRepeatedBearingOnceInTheArea) {
  RidgeStudy();
  network::CoverageSettingsRecord& s = network::NetworkState().CoverageSettings;
  s.MaxRange = 5;
  auto areaOf = [&](float step, float max, float min = 0) {
    s.AzimuthMin = min;
    s.AzimuthMax = max;
    s.AzimuthStep = step;
    MapPicture p;
    EXPECT_TRUE(Run()) << step << " to " << max;
    return last.areaKm2;
  };
  struct Case {
    float step, fullMax, openMax;
  };
  for (const Case c : {Case{1, 360, 359}, Case{45, 360, 315}, Case{10, 355, 350}}) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << ", 0 to " << c.fullMax);
    const double open = areaOf(c.step, c.openMax);
    EXPECT_GT(open, 10.0);
    EXPECT_DOUBLE_EQ(areaOf(c.step, c.fullMax), open);
  }
  // The radial at 357 alone: the radials from 7 to 357 less those to 350.
  const double to350 = areaOf(7, 350), at357 = areaOf(7, 357, 7) - areaOf(7, 350, 7);
  EXPECT_GT(at357, 0.1);
  EXPECT_NEAR(areaOf(7, 360), to350 + 3.0 / 7.0 * at357, 1e-9 * to350);
  // A step whose count rounds up, 0 to 360 at 11: the 34th radial (363) lies
  // past the first one's bearing, wholly on the first two radials' wedges,
  // and the one before it (352) reaches 3 of its 11 degrees into the first
  // one's. The turn counts once: 0 to 341 whole, 352 for 8 of its 11
  // degrees, 363 not at all.
  const double to341 = areaOf(11, 341), at352 = areaOf(11, 352, 11) - areaOf(11, 341, 11);
  EXPECT_GT(at352, 0.1);
  EXPECT_NEAR(areaOf(11, 360), to341 + 8.0 / 11.0 * at352, 1e-9 * to341);
}

// A map across the 180 degree meridian holds its longitudes continuous
// (180.04 east of it); the table names each point's longitude within 180
// degrees, west negative, as the unit east of it is held (-179.98): every
// radial east of the centre lies between -180 and -179.9.
TEST_F(PolarCoverageTest, ATableAcrossTheDateLineGivesLongitudesWithin180) {
  testing::MakeGrid(401, 0.0, 180.0, 40.0f);
  terrain::ElevationGrid& g = terrain::TerrainState().ElevationGrid;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x) g.At(x, y) = 100;
  testing::MakePolarNetwork(0.0, -179.98, 10);
  testing::SetPolarStudy();
  network::CoverageSettingsRecord& s = network::NetworkState().CoverageSettings;
  s.MaxRange = 5;
  s.AzimuthStep = 90;
  s.AreaStyle = kAreaFill | kAreaUniform;
  s.AreaColor = kBlue;
  StudyState().StudyLowThreshold = -100;
  StudyState().StudyHighThreshold = -60;
  SignalColorMode() = kSingleColor;
  core::ProgramSettings().StudyOptions = StudyOptionBits::SaveData;
  MapPicture p;
  ASSERT_TRUE(Run());
  int32_t rows = 0, east = 0;
  for (const QByteArray& line : PolarTable(last).split('\n').mid(1)) {
    if (line.isEmpty()) continue;
    const QList<QByteArray> f = line.trimmed().split('\t');
    ASSERT_EQ(f.size(), 7) << line.toStdString();
    const double azimuth = f[0].toDouble(), longitude = f[3].toDouble();
    ++rows;
    EXPECT_GE(longitude, -180.0) << line.toStdString();
    EXPECT_LE(longitude, 180.0) << line.toStdString();
    if (azimuth == 90.0) {
      ++east;
      EXPECT_LT(longitude, -179.9) << line.toStdString();
    }
  }
  EXPECT_GT(rows, 100);
  EXPECT_GT(east, 20);
}

// The centre's land-cover class is the class of its own cell (none while the
// land cover is not in use), whatever an earlier profile left at the start
// of the program-wide arrays: a city class left there by a link elsewhere
// put its clutter loss on every radial.
TEST_F(PolarCoverageTest, AnEarlierProfilesStartClassDoesNotReachThePlot) {
  RidgeStudy();
  network::NetworkState().CoverageSettings.MaxRange = 5;
  network::NetworkState().CoverageSettings.AzimuthStep = 10;
  core::ProgramSettings().StudyOptions = StudyOptionBits::SaveData;
  terrain::LandCoverTable().ClutterHeights[14] = 30;
  terrain::LandCoverTable().ClutterDensities[14] = 2;
  std::vector<QByteArray> tables;
  for (uint8_t left : {uint8_t(0), uint8_t(14)}) {
    terrain::ProfileState().ProfileLandCover[3] = left;
    MapPicture p;
    ASSERT_TRUE(Run()) << int(left);
    tables.push_back(PolarTable(last));
  }
  EXPECT_GT(tables[0].size(), 1000);
  EXPECT_EQ(tables[1], tables[0]);
  // With the land cover in use, the centre's own cell decides.
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.LandCoverGrid.Resize(t.ElevationGrid.width(), t.ElevationGrid.height());
  for (int y = 0; y < t.ElevationGrid.height(); ++y)
    for (int x = 0; x < t.ElevationGrid.width(); ++x) t.LandCoverGrid.At(x, y) = 0;
  t.UseLandCover = 1;
  float cx = 0, cy = 0, e = 0;
  uint8_t cls = 0;
  const network::UnitRecord& centre = network::NetworkState().Units[1];
  terrain::ConvertGeoToGridCell(centre.Longitude, centre.Latitude, cx, cy, e, 1, cls);
  for (uint8_t own : {uint8_t(0), uint8_t(14)}) {
    t.LandCoverGrid.At(int(cx), int(cy)) = own;
    terrain::ProfileState().ProfileLandCover[3] = 0;
    MapPicture p;
    ASSERT_TRUE(Run()) << int(own);
    if (own == 0) EXPECT_EQ(PolarTable(last), tables[0]);
    else EXPECT_NE(PolarTable(last), tables[0]);
  }
}

// More than 361 radials make no table rows.
TEST_F(PolarCoverageTest, MoreThan361RadialsMakeNoTableRows) {
  RidgeStudy();
  network::NetworkState().CoverageSettings.AzimuthStep = 0.5f;
  network::NetworkState().CoverageSettings.MaxRange = 3;
  core::ProgramSettings().StudyOptions = StudyOptionBits::SaveData;
  MapPicture p;
  ASSERT_TRUE(Run());
  EXPECT_EQ(last.radials, 721);
  EXPECT_FALSE(last.exportRows);
  EXPECT_TRUE(last.rows.empty());
}

TEST_F(PolarCoverageTest, AMinimumRangeBeyondTheRadialDrawsOnlyItsLastRing) {
  RidgeStudy();
  network::CoverageSettingsRecord& s = network::NetworkState().CoverageSettings;
  s.MaxRange = 3;    // 30 rings of 100 m
  s.MinRange = 50;   // beyond every radial
  s.Contour = 0;
  MapPicture p;
  ASSERT_TRUE(Run());
  int painted = 0;
  for (int y = 0; y < 401; ++y) {
    for (int x = 0; x < 401; ++x) {
      if (Pixel(p, x, y) != kBlue) continue;
      ++painted;
      const double r = std::hypot(x + 0.5 - 200, y + 0.5 - 200);
      EXPECT_GT(r, 28.0) << x << "," << y;
      EXPECT_LT(r, 31.5) << x << "," << y;
    }
  }
  EXPECT_GT(painted, 100);
}

TEST_F(PolarCoverageTest, NothingCoveredRunsToItsEndWithNoArea) {
  RidgeStudy();
  StudyState().StudyLowThreshold = -20;
  StudyState().StudyHighThreshold = -10;
  MapPicture p;
  EXPECT_TRUE(Run());
  EXPECT_TRUE(last.drawn);
  EXPECT_EQ(last.areaKm2, 0.0);
}

// A centre the model refuses (its antenna more than 3,000 m above the
// ground): every radial is blank as if nothing were covered. The run counts
// the radials it could not compute, for its status line.
TEST_F(PolarCoverageTest, RadialsTheModelRefusesAreCounted) {
  RidgeStudy();
  MapPicture p;
  ASSERT_TRUE(Run());
  EXPECT_GT(last.areaKm2, 0.0);
  EXPECT_EQ(last.radialsRefused, 0);
  network::NetworkState().Systems[1].AntennaHeight = 3000.5f;
  ASSERT_TRUE(Run());
  EXPECT_EQ(last.areaKm2, 0.0);
  EXPECT_GT(last.radials, 100);
  EXPECT_EQ(last.radialsRefused, last.radials);
}

TEST_F(PolarCoverageTest, BadSettingsAreRefusedWithoutAJob) {
  RidgeStudy();
  MapPicture p;
  struct Case {
    const char* what;
    void (*change)();
  };
  const Case cases[] = {
      {"step 0", [] { network::NetworkState().CoverageSettings.AzimuthStep = 0; }},
      {"negative step", [] { network::NetworkState().CoverageSettings.AzimuthStep = -1; }},
      {"range not a number", [] { network::NetworkState().CoverageSettings.MaxRange = std::nanf(""); }},
      // A range of 0 or less would sample nothing, or cast the radials backwards.
      {"range 0", [] { network::NetworkState().CoverageSettings.MaxRange = 0; }},
      {"negative range", [] { network::NetworkState().CoverageSettings.MaxRange = -15; }},
      {"same units", [] { network::NetworkState().StudyRxUnit = 1; }},
      {"no net", [] { network::NetworkState().StudyNet = 0; }},
      {"centre off the picture", [] { network::NetworkState().Units[1].Longitude += 5; }},
  };
  EXPECT_TRUE(CanRunPolarCoverage(testing::PolarRequestOfTheSetUp(), p.picture->record));
  const network::NetworkStateRecord saved = network::NetworkState();
  for (const Case& c : cases) {
    network::NetworkState() = saved;
    c.change();
    core::ResetJobControl();
    EXPECT_FALSE(CanRunPolarCoverage(testing::PolarRequestOfTheSetUp(), p.picture->record)) << c.what;
    EXPECT_FALSE(Run()) << c.what;
    EXPECT_TRUE(core::JobControl().StatusText.isEmpty()) << c.what << ": a job was started";
    EXPECT_TRUE(std::all_of(p.picture->pixels.begin(), p.picture->pixels.end(),
                            [](uint32_t px) { return px == 0xFFFFFFFFu; }))
        << c.what;
  }
}

// The model keeps no state between calls: eight threads calling it at once
// on their own arrays give what one thread gives, bit for bit.
TEST_F(PolarCoverageTest, ModelCallsAtOnceMatchOneAtATime) {
  RidgeStudy();
  int16_t a = 1, b = 2, n = 1;
  radiolink::SetupLinkModel(a, b, n);
  const ::ModelRecord setUp = radiolink::LinkState().ModelRecord;
  constexpr int kProfiles = 16;
  struct Profile {
    std::array<double, kProfileArraySize> elevation{}, loss{};
    std::array<uint8_t, kProfileArraySize> landCover{};
  };
  std::vector<Profile> profiles(kProfiles);
  for (int k = 0; k < kProfiles; ++k) {
    const int points = 150 + 37 * k;
    profiles[size_t(k)].elevation[1] = points;
    profiles[size_t(k)].elevation[2] = 90;
    for (int j = 0; j <= points; ++j)
      profiles[size_t(k)].elevation[size_t(j + 3)] = 300 + 200 * std::sin(j * (0.01 + 0.003 * k)) + (j % 7) * k;
  }
  auto run = [&](Profile& p) { return ModelPathLoss(setUp, p.elevation.data(), p.loss.data(), p.landCover.data(), 0); };
  std::vector<double> alone(kProfiles);
  std::vector<std::array<double, kProfileArraySize>> aloneLoss(kProfiles);
  for (int k = 0; k < kProfiles; ++k) {
    alone[size_t(k)] = run(profiles[size_t(k)]);
    ASSERT_LT(alone[size_t(k)], 900.0) << "the model failed on profile " << k;
    aloneLoss[size_t(k)] = profiles[size_t(k)].loss;
  }
  std::vector<std::vector<Profile>> copies(8, profiles);
  std::vector<std::vector<double>> together(8, std::vector<double>(kProfiles));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int repeat = 0; repeat < 4; ++repeat)
        for (int k = 0; k < kProfiles; ++k) together[size_t(t)][size_t((k + t) % kProfiles)] =
            run(copies[size_t(t)][size_t((k + t) % kProfiles)]);
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 8; ++t)
    for (int k = 0; k < kProfiles; ++k) {
      EXPECT_EQ(together[size_t(t)][size_t(k)], alone[size_t(k)]) << t << " " << k;
      EXPECT_TRUE(copies[size_t(t)][size_t(k)].loss == aloneLoss[size_t(k)]) << t << " " << k;
    }
}

// A radial whose model cannot be called (no model entry) draws and counts
// nothing: its loss array holds no losses (zeros, or the last radial's in a
// reused slot), so every cell would read as covered.
TEST(PolarRadialTest, NoModelEntryDrawsNoCell) {
  terrain::ElevationGrid grid;
  grid.Resize(41, 41);
  terrain::LandCoverGrid landCover;
  PolarPlan plan;
  plan.N = 0;
  plan.azimuths = {90.0f};
  plan.cx = plan.cy = 20;
  plan.W = plan.H = 40;
  plan.sizeKm = 4;
  plan.n = 15;
  plan.spacingM = 100;
  plan.grid = &grid;
  plan.landCover = &landCover;
  plan.base = 150;
  plan.low = -10;
  plan.high = 10;
  plan.fill = true;
  plan.areaColor = 0xFF0000;
  plan.contour = 1;
  network::AntennaRotation rotation;
  for (bool reused : {false, true}) {
    PolarRadial r;
    if (reused) r.loss.fill(100);  // a slot left with an earlier radial's losses
    plan.entry = nullptr;
    ComputePolarRadial(plan, 0, r, rotation);
    EXPECT_GT(r.count, 10) << reused;
    EXPECT_FALSE(r.modelCalled) << reused;
    // One blank cell a sample: the painter reads a cell for every sample.
    ASSERT_EQ(r.cells.size(), size_t(r.count)) << reused;
    for (const PolarCell& c : r.cells) EXPECT_EQ(c.flags, 0) << reused;
    EXPECT_TRUE(r.rows.isEmpty()) << reused;
  }
}

// A radial's samples are the elevations and classes of the cells it passes
// (what the terrain's sampler gives at a whole position), in every
// direction, up to the first sample off the grid; without land cover in
// use, or with a land-cover grid of another size, every class is 0.
TEST(PolarRadialTest, SamplesAreTheSamplersValuesUpToTheGridsEdge) {
  terrain::ElevationGrid grid;
  grid.Resize(37, 29);
  terrain::LandCoverGrid landCover;
  landCover.Resize(37, 29);
  for (int32_t y = 0; y < 29; ++y)
    for (int32_t x = 0; x < 37; ++x) {
      grid.At(x, y) = static_cast<int16_t>((x * 131 + y * 71) % 997 - 300);
      landCover.At(x, y) = static_cast<uint8_t>((x + 3 * y) % 16);
    }
  terrain::LandCoverGrid otherSize;
  otherSize.Resize(5, 5);
  struct Case {
    double cx, cy, s;
    const terrain::LandCoverGrid* classes;
    bool useLandCover;
  };
  int32_t compared = 0;
  const Case cases[] = {{18, 14, 1, &landCover, true},   {3.4, 25.5, 0.7, &landCover, true},
                        {36, 0, 1.3, &landCover, true},   {18.5, 14.5, 1, &landCover, false} /* east and west on halves */,
                        {10, 10, 0.9, &otherSize, true}};
  // Also in another rounding mode than the usual one (a library may set
  // it): positions still round to the nearest cell, halves to even.
  for (const int mode : {FE_TONEAREST, FE_UPWARD})
  for (const Case& c : cases) {
    for (float azimuth = 0; azimuth < 360; azimuth += 7.5f) {
      SCOPED_TRACE(::testing::Message() << "centre " << c.cx << ", " << c.cy << ", azimuth " << azimuth
                                        << (mode == FE_UPWARD ? ", rounding upward" : ""));
      struct RoundingMode {
        explicit RoundingMode(int m) { std::fesetround(m); }
        ~RoundingMode() { std::fesetround(FE_TONEAREST); }
      } rounding(mode);
      PolarPlan plan;
      plan.azimuths = {azimuth};
      plan.cx = c.cx;
      plan.cy = c.cy;
      plan.W = grid.LastX();
      plan.H = grid.LastY();
      plan.s = c.s;
      plan.n = 60;
      plan.sizeKm = 4;
      plan.grid = &grid;
      plan.landCover = c.classes;
      plan.useLandCover = c.useLandCover;
      network::AntennaRotation rotation;
      PolarRadial r;
      ComputePolarRadial(plan, 0, r, rotation);
      constexpr double kDegToRad = 3.14159265358979323846 / 180.0;  // as the radials turn degrees
      const double a = (static_cast<double>(azimuth) - 90.0) * kDegToRad;
      const double dx = plan.s * std::cos(a), dy = plan.s * std::sin(a);
      int32_t expectedCount = 0;
      for (int32_t j = 1; j <= plan.n; ++j) {
        const int32_t x = core::RoundHalfEven(j * dx + plan.cx);
        const int32_t y = plan.H - core::RoundHalfEven(j * dy + plan.cy);
        float e = 0;
        uint8_t cls = 0;
        if (!terrain::SampleElevationIn(grid, *c.classes, c.useLandCover, 0, static_cast<float>(x),
                                        static_cast<float>(y), e, cls))
          break;
        ASSERT_EQ(r.elevation[size_t(j + 3)], static_cast<double>(e)) << "sample " << j;
        ASSERT_EQ(r.landCover[size_t(j + 3)], cls) << "sample " << j;
        expectedCount = j;
      }
      EXPECT_EQ(r.count, expectedCount);
      compared += expectedCount;
    }
  }
  EXPECT_GT(compared, 2000);
}

// Each painted cell's spans are those of the polygon rasteriser for its six
// corners: wedges of every width and direction, cells rounded flat or to a
// point, corners repeated, crossed (a bow tie) and past every edge of the
// image.
TEST(PolarRadialTest, CellSpansAreThoseOfThePolygonRasteriser) {
  PolarPlan plan;
  plan.imageWidth = 61;
  plan.imageHeight = 47;
  std::mt19937 random(29);
  std::vector<std::array<CanvasPoint, 6>> shapes = {
      {{{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}},          // a point
      {{{2, 9}, {30, 9}, {40, 9}, {50, 9}, {20, 9}, {10, 9}}},     // flat
      {{{10, 3}, {10, 30}, {12, 30}, {14, 30}, {14, 3}, {12, 3}}},  // a box with corners on its sides
      {{{3, 3}, {20, 20}, {20, 20}, {3, 20}, {20, 3}, {20, 3}}},    // crossed
      {{{-10, -5}, {-12, 70}, {30, 80}, {75, 60}, {80, -9}, {30, -20}}},  // past every edge
      {{{60, 46}, {61, 47}, {62, 46}, {61, 45}, {60, 45}, {59, 46}}},     // on the far corner
  };
  for (int k = 0; k < 2000; ++k) {
    // A ring segment as the radials make them, at a random centre, ring,
    // bearing and width.
    const double cx = std::uniform_real_distribution<double>(-20, 80)(random);
    const double cy = std::uniform_real_distribution<double>(-20, 70)(random);
    const double ring = std::uniform_real_distribution<double>(0.5, 60)(random);
    const double depth = std::uniform_real_distribution<double>(0.2, 3)(random);
    const double bearing = std::uniform_real_distribution<double>(0, 360)(random);
    const double half = std::uniform_real_distribution<double>(0.05, 20)(random);
    auto at = [&](double r, double deg) {
      const double a = (deg - 90.0) * 3.14159265358979323846 / 180.0;
      return CanvasPoint{core::RoundHalfEven(r * std::cos(a) + cx), core::RoundHalfEven(r * std::sin(a) + cy)};
    };
    shapes.push_back({at(ring, bearing - half), at(ring + depth, bearing - half), at(ring + depth, bearing),
                      at(ring + depth, bearing + half), at(ring, bearing + half), at(ring, bearing)});
  }
  PolarRadial r;
  r.cells.resize(shapes.size());
  for (size_t k = 0; k < shapes.size(); ++k) {
    std::copy(shapes[k].begin(), shapes[k].end(), r.cells[k].p);
    r.cells[k].flags = PolarCellFlags::Drawn | PolarCellFlags::Paint;
  }
  RasterisePolarCells(plan, r);
  size_t rows = 0;
  for (size_t k = 0; k < shapes.size(); ++k) {
    std::vector<CanvasSpan> expected;
    RasterisePolygon(shapes[k].data(), 6, plan.imageWidth, plan.imageHeight, expected);
    const PolarCell& cell = r.cells[k];
    ASSERT_EQ(cell.spanCount, expected.size()) << "shape " << k;
    for (size_t m = 0; m < expected.size(); ++m) {
      const CanvasSpan& got = r.spans[cell.spanFirst + m];
      ASSERT_TRUE(got.y == expected[m].y && got.x0 == expected[m].x0 && got.x1 == expected[m].x1)
          << "shape " << k << ", span " << m;
    }
    rows += expected.size();
  }
  EXPECT_GT(rows, 2000u);
}

// The runs the workers compose against the cells painted one by one as
// polygons, in order: fabricated radials far wider than their step (each
// overlapping its neighbours and the radial before those), a radial cast
// twice, cells past the image's edges, fills skipped here and there, and
// contour lines inside and between radials, under both pens and both line
// widths, on a background of many colours (the mask pen shows every fill
// that reaches a pixel).
TEST(PolarPainterTest, RunsPaintWhatTheCellsPaintOneByOne) {
  struct Case {
    bool uniform;
    int16_t contour;
    double halfWidthDeg;
  };
  const Case cases[] = {{true, 1, 9}, {true, 2, 2.5}, {false, 1, 9}, {false, 2, 2.5}, {true, 0, 30}, {false, 0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "uniform " << c.uniform << ", contour " << c.contour << ", half width "
                                    << c.halfWidthDeg);
    PolarPlan plan;
    plan.n = 90;
    plan.uniform = c.uniform;
    plan.contour = c.contour;
    plan.contourColor = 0x0000FF;
    plan.imageWidth = 97;
    plan.imageHeight = 71;
    const double cx = 40.3, cy = 33.6, s = 0.8;
    std::mt19937 random(17);
    const int32_t colours[] = {0xFF0000, 0x00FF00, 0x3F7F9F, 0xC0C0C0, 0x102030};
    // Radials every 5 degrees, the one at 40 degrees cast twice.
    std::vector<double> bearings;
    for (int b = 0; b <= 360; b += 5) {
      bearings.push_back(b);
      if (b == 40) bearings.push_back(b);
    }
    std::vector<PolarRadial> radials(bearings.size());
    for (size_t i = 0; i < bearings.size(); ++i) {
      PolarRadial& r = radials[i];
      r.index = static_cast<int32_t>(i);
      r.count = 20 + static_cast<int32_t>(random() % 71);
      r.cells.assign(static_cast<size_t>(r.count), PolarCell{});
      auto at = [&](double ring, double deg) {
        const double a = (deg - 90.0) * 3.14159265358979323846 / 180.0;
        return CanvasPoint{int32_t(std::lround(ring * s * std::cos(a) + cx)), int32_t(std::lround(ring * s * std::sin(a) + cy))};
      };
      const double l = bearings[i] - c.halfWidthDeg, m = bearings[i], rt = bearings[i] + c.halfWidthDeg;
      uint8_t prev = 0;
      for (int32_t j = 1; j <= r.count; ++j) {
        using namespace PolarCellFlags;
        PolarCell& cell = r.cells[size_t(j - 1)];
        const uint8_t state = c.contour > 0 && (j + int32_t(i) * 3) % 37 < 20 ? 1 : 0;
        if (state) cell.flags |= State;
        if (j > 2) {
          cell.flags |= Drawn;
          cell.p[0] = at(j - 0.5, l);
          cell.p[1] = at(j + 0.5, l);
          cell.p[2] = at(j + 0.5, m);
          cell.p[3] = at(j + 0.5, rt);
          cell.p[4] = at(j - 0.5, rt);
          cell.p[5] = at(j - 0.5, m);
          cell.color = colours[random() % 5];
          if (random() % 8 != 0) cell.flags |= Paint;
          if (random() % 2 != 0) cell.flags |= Counted;
          if (prev != state) cell.flags |= Across;
        }
        prev = state;
      }
      RasterisePolarCells(plan, r);
      ASSERT_FALSE(r.runs.empty());
    }
    std::vector<uint32_t> background(size_t(plan.imageWidth) * size_t(plan.imageHeight));
    for (uint32_t& px : background) px = 0xFF000000u | (random() & 0xFFFFFFu);
    std::vector<uint32_t> expected = background, pixels = background;
    const StudyImage expectedImage{expected.data(), plan.imageWidth, plan.imageHeight, plan.imageWidth};
    const StudyImage image{pixels.data(), plan.imageWidth, plan.imageHeight, plan.imageWidth};
    StudyCanvas reference(expectedImage), canvas(image);
    PolarPainter byCell(plan, true), byRuns(plan);
    double expectedArea = 0, area = 0;
    for (size_t i = 0; i < radials.size(); ++i) {
      byCell.Paint(reference, radials[i], expectedArea);
      byRuns.Paint(canvas, radials[i], area);
      const CanvasRect want = reference.TakeChangedRegion(), got = canvas.TakeChangedRegion();
      EXPECT_TRUE(want.x0 == got.x0 && want.y0 == got.y0 && want.x1 == got.x1 && want.y1 == got.y1) << "radial " << i;
    }
    EXPECT_NE(expected, background);
    size_t differing = 0;
    for (size_t k = 0; k < pixels.size(); ++k) differing += pixels[k] != expected[k];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(area, expectedArea);
  }
}

// Whole runs on the ridge map: the runs the workers compose give the pixels
// and area of the cells painted one by one, for 1, 2 and 8 threads, under
// the copy pen (one colour, opaque) and the mask pen (the colour table,
// graded), with contours of both widths; radial 0 and radial 360 lie on
// one another.
TEST_F(PolarCoverageTest, RunsPaintWhatTheCellsPaintOneByOneForAnyThreadCount) {
  struct Style {
    int16_t areaStyle, contour, colorMode;
  };
  for (const Style style : {Style{kAreaFill | kAreaUniform, 2, kSingleColor}, Style{kAreaFill | kAreaGraded, 1, kColorTable},
                            Style{kAreaFill, 2, kColorTable}}) {
    SCOPED_TRACE(::testing::Message() << "style " << style.areaStyle << ", contour " << style.contour);
    RidgeStudy();
    network::CoverageSettingsRecord& s = network::NetworkState().CoverageSettings;
    s.AzimuthStep = 3;
    s.AreaStyle = style.areaStyle;
    s.Contour = style.contour;
    s.MinRange = 0.5;
    SignalColorMode() = style.colorMode;
    if (style.colorMode == kSingleColor) s.AreaColor = kBlue; else s.AreaColor = 0;
    core::ProgramSettings().StratLegendCov = 0;  // no legend: its text needs the window system's fonts
    std::vector<uint32_t> expected;
    double expectedArea = 0;
    {
      PolarPaintsCellByCell() = true;
      core::StudyThreads() = 1;
      MapPicture p;
      const bool ran = Run();
      PolarPaintsCellByCell() = false;
      ASSERT_TRUE(ran);
      expected = p.picture->pixels;
      expectedArea = last.areaKm2;
    }
    for (int threads : {1, 2, 8}) {
      core::StudyThreads() = threads;
      MapPicture p;
      ASSERT_TRUE(Run()) << threads;
      EXPECT_TRUE(p.picture->pixels == expected) << threads << " threads";
      EXPECT_EQ(last.areaKm2, expectedArea) << threads << " threads";
    }
  }
}

// Stop during the third progress report (radial 20): the running radials
// end, the rest are not started, and nothing of the finish happens.
// The centre unit may move while the rings are computed: a live fix (GPS, a
// position datagram) or a right-click move still stores its new place during
// a job. The rings stay around the place it had when the run began, and so
// does its pattern drawn over them at the end, which was drawn where the unit
// stood by then, off the rings' centre.
TEST_F(PolarCoverageTest, ThePatternIsDrawnAtTheRingsCentreWhenTheCentreMovesMeanwhile) {
  RidgeStudy();
  StudyState().CoverageDrawPattern = 1;
  const PolarRequest request = testing::PolarRequestOfTheSetUp();
  ASSERT_TRUE(request.drawPattern);
  network::NetworkStateRecord& net = network::NetworkState();
  network::UnitRecord& centre = net.Units[size_t(request.centreUnit)];
  const network::UnitRecord before = centre;
  const auto& c = terrain::TerrainState().MapCorners;
  auto run = [&](bool move) {
    centre = before;
    testing::MapPicture p;
    testing::HookedJobSink sink;
    if (move)
      sink.atProgress = [&](int32_t count) {
        if (count == 20) centre.Longitude = float(before.Longitude + (c.Lon[1] - c.Lon[0]) / 8);
      };
    EXPECT_TRUE(RunPolarCoverage(request, *pictures::Pictures().Current(), sink).ok) << move;
    return p.picture->pixels;
  };
  const std::vector<uint32_t> still = run(false);
  const std::vector<uint32_t> moved = run(true);
  ASSERT_EQ(moved.size(), still.size());
  EXPECT_EQ(testing::DifferingPixels(still, moved), 0u) << "pixels off the picture of a centre that stayed";
}

TEST_F(PolarCoverageTest, StopEndsTheRadialsAndSkipsTheFinish) {
  RidgeStudy();
  core::StudyThreads() = 8;
  MapPicture p;
  core::QuietJobSink sink;
  sink.stopAt = 20;
  last = RunPolarCoverage(testing::PolarRequestOfTheSetUp(), p.picture->record, sink);
  EXPECT_FALSE(last.ok);
  EXPECT_FALSE(last.drawn);
  EXPECT_EQ(last.radials, 21);
  EXPECT_EQ(last.areaKm2, 0.0);
  EXPECT_FALSE(sink.running);
  EXPECT_EQ(terrain::ProfileState().ElevationProfile[1], 150.0);  // radial 20's samples
}

// On a picture of another set, with no port bound: the same pixels, area and
// table as the run on the program's current picture, nothing asked, nothing
// written; the set's listeners hear of the drawing. A stop ends the run, and
// the job always ends.
TEST_F(PolarCoverageTest, OnAPictureOfTheSetWithNoWindow) {
  RidgeStudy();
  core::ProgramSettings().StudyOptions = StudyOptionBits::SaveData;
  std::vector<uint32_t> windowPixels;
  double windowArea = 0;
  {
    MapPicture p;
    ASSERT_TRUE(Run());
    windowPixels = p.picture->pixels;
    windowArea = last.areaKm2;
  }
  const QByteArray windowTable = PolarTable(last);
  ASSERT_GT(windowTable.size(), PolarDataHeader().size());
  messages.clear();
  StudyPorts() = Ports{};

  pictures::PictureSet set;
  pictures::Picture& picture = testing::WhiteMapPicture(set);
  int changes = 0;
  set.AddChangedListener([&](pictures::Picture&, const CanvasRect&) { ++changes; });
  const PolarRequest request = testing::PolarRequestOfTheSetUp();
  core::QuietJobSink sink;
  const PolarResult result = RunPolarCoverage(request, picture, sink, set);
  EXPECT_TRUE(result.ok);
  EXPECT_FALSE(sink.running);
  EXPECT_GT(changes, 0);
  const QImage& image = picture.image;
  std::vector<uint32_t> pixels(windowPixels.size());
  for (int y = 0; y < image.height(); ++y)
    std::copy_n(reinterpret_cast<const uint32_t*>(image.constScanLine(y)), image.width(),
                pixels.begin() + ptrdiff_t(y) * image.width());
  EXPECT_TRUE(pixels == windowPixels);
  EXPECT_EQ(result.areaKm2, windowArea);
  EXPECT_EQ(PolarTable(result), windowTable);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(QFile::exists(CoverageLogPath()));

  core::QuietJobSink stopping;
  stopping.stopAt = 20;
  const PolarResult stopped = RunPolarCoverage(request, picture, stopping, set);
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.radials, 21);
  EXPECT_EQ(stopped.areaKm2, 0);
  EXPECT_FALSE(stopped.drawn);
  EXPECT_FALSE(stopping.running);
}

// The link budget is computed once: a request that carries one is run on it
// (no second set-up, the rings of the run that computed it itself), and a
// smaller budget in it covers less.
TEST_F(PolarCoverageTest, ARequestsLinkBudgetIsRunAsItIs) {
  RidgeStudy();
  int setups = 0;  // a set-up asks for the elevation angle each way
  radiolink::UnitRadioValues().ElevationAngle = [&setups](int16_t, int16_t, int16_t) {
    ++setups;
    return 0.0;
  };
  auto run = [this](const PolarRequest& request, double& area) {
    MapPicture p;
    EXPECT_TRUE(Run(request));
    area = last.areaKm2;
    return p.picture->pixels;
  };
  double computedArea = 0, carriedArea = 0, smallerArea = 0;
  const std::vector<uint32_t> computed = run(testing::PolarRequestOfTheSetUp(), computedArea);
  EXPECT_EQ(setups, 2);

  PolarRequest request = testing::PolarRequestOfTheSetUp();
  int16_t a = 1, b = 2, n = 1;
  radiolink::SetupLinkModel(a, b, n);
  request.link = radiolink::LinkState();
  setups = 0;
  EXPECT_TRUE(run(request, carriedArea) == computed);
  EXPECT_EQ(setups, 0);
  EXPECT_EQ(carriedArea, computedArea);

  request.link->NominalAllowedLossAB -= 20;  // the centre transmits: its budget
  run(request, smallerArea);
  EXPECT_GT(smallerArea, 0);
  EXPECT_LT(smallerArea, computedArea);
}

// The real tile: the same pixels, area, log and table for 1, 2 and 8
// threads; and the per-sample losses of one model call per radial against
// a far-end call on each prefix of the last radial.
TEST_F(PolarCoverageTest, ThreadCountsGiveTheSamePicturesOnRealTerrain) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadTileMap(tile, 47, 9, 47.284, 9.485, 30.0f, 501));
  testing::MakePolarNetwork(47.284, 9.485, 30);
  testing::SetPolarStudy();
  network::NetworkState().CoverageSettings.MaxRange = 15;
  network::NetworkState().CoverageSettings.AreaStyle = kAreaFill | kAreaGraded;
  core::ProgramSettings().StudyOptions = StudyOptionBits::SaveData;
  core::ProgramSettings().StratLegendCov = 0;  // no legend: its text needs the window system's fonts
  std::vector<uint32_t> firstPixels;
  QByteArray firstTable;
  double firstArea = 0;
  for (int threads : {1, 2, 8}) {
    core::StudyThreads() = threads;
    MapPicture p;
    ASSERT_TRUE(Run()) << threads;
    if (threads == 1) {
      firstPixels = p.picture->pixels;
      firstTable = PolarTable(last);
      firstArea = last.areaKm2;
      EXPECT_GT(firstArea, 10.0);
      EXPECT_GT(firstTable.size(), 10000);
      continue;
    }
    EXPECT_TRUE(p.picture->pixels == firstPixels) << threads << " threads paint other pixels";
    EXPECT_EQ(PolarTable(last), firstTable) << threads;
    EXPECT_EQ(last.areaKm2, firstArea) << threads;
  }

  // Per-sample losses of the one model call per radial against a far-end
  // call on each prefix: the last radial is left in the program-wide arrays,
  // so single-radial runs at a few bearings give their profiles.
  for (float bearing : {360.0f, 45.0f, 160.0f, 250.0f}) {
    if (bearing != 360.0f) {
      network::CoverageSettingsRecord& c = network::NetworkState().CoverageSettings;
      c.AzimuthMin = c.AzimuthMax = bearing;
      core::ProgramSettings().StudyOptions = 0;
      MapPicture p;
      ASSERT_TRUE(Run());
      ASSERT_EQ(last.radials, 1);
    }
    terrain::ProfileStateRecord& profile = terrain::ProfileState();
    const int n = static_cast<int>(profile.ElevationProfile[1]);
    ASSERT_GT(n, 100) << bearing;
    const std::array<double, kProfileArraySize> losses = profile.ProfileModelOutput;
    for (int j : {2, 10, 37, 80, n / 2, n - 1, n}) {
      terrain::ProfileStateRecord prefix = profile;
      prefix.ElevationProfile[1] = j;
      const double far = ModelPathLoss(radiolink::LinkState().ModelRecord, prefix.ElevationProfile.data(),
                                       prefix.ProfileModelOutput.data(), prefix.ProfileLandCover.data(), 1);
      EXPECT_NEAR(losses[size_t(j + 3)], far, 0.05) << "bearing " << bearing << ", prefix of " << j;
    }
  }
}

}  // namespace
}  // namespace studies
