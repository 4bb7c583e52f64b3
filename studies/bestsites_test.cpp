#include "studies/bestsites.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "pictures/colorscales.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "studies/picturechecks.h"
#include "studies/polartestmap.h"
#include "studies/studyfixture.h"
#include "studies/studystate.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

using testing::MapPicture;

TEST(BestSiteRulesTest, ColourIndexOfTheShareReached) {
  struct Case {
    int32_t count, k;
    float min, max;
    int32_t index;
    const char* what;
  };
  const Case cases[] = {
      {3, 4, 50, 100, 6, "75 % on 50..100: v = 6"},
      {17, 20, 90, 100, 0, "85 % on 90..100: v = -4, index 0"},
      {1, 20, 0, 100, 2, "v = 1.5 goes to 2"},
      {3, 20, 0, 100, 2, "v = 2.5 goes to 2 (halves to even)"},
      {0, 4, 0, 100, 1, "no point reached with a minimum of 0: index 1"},
      {4, 4, 50, 100, 11, "all points: index 11"},
      {9, 20, 50, 50, 0, "equal ends, below: 0"},
      {10, 20, 50, 50, 11, "equal ends, at them: 11"},
  };
  for (const Case& c : cases) EXPECT_EQ(BestSiteColorIndex(c.count, c.k, c.min, c.max), c.index) << c.what;
}

TEST(BestSiteRulesTest, NetworkModeByTheLastThreeLetters) {
  for (const char* s : {"net", "NET", "Net", "C:/projects/demo.NET", "/x/a.net"})
    EXPECT_TRUE(IsNetworkPointSource(QString::fromLatin1(s))) << s;
  for (const char* s : {"", "ne", "L1.plt", "net.txt", "/x/units.dat"})
    EXPECT_FALSE(IsNetworkPointSource(QString::fromLatin1(s))) << s;
}

class BestSitesTest : public testing::StudyFixture {
 protected:
  void SetUp() override {
    answer = core::vbYes;
    StudyFixture::SetUp();
  }
  // The ridge map; unit 1 the centre (30 m), units 2 and 3 address points
  // (2 m, one system) west and east of the ridge; one net.
  void MakeNet() {
    testing::LoadRidgeMap();
    const auto& mc = terrain::TerrainState().MapCorners;
    const double midLat = (mc.Lat[0] + mc.Lat[2]) / 2, midLon = (mc.Lon[0] + mc.Lon[1]) / 2;
    testing::MakePolarNetwork(midLat, midLon, 30);
    network::NetworkStateRecord& m = network::NetworkState();
    network::NetworkModel copy = m;
    network::AllocateNetworkArrays(m, 1, 3, 2);
    m.Nets[1] = copy.Nets[1];
    for (int s = 1; s <= 2; ++s) m.Systems[s] = copy.Systems[s];
    m.Units[1] = copy.Units[1];
    const double places[2][2] = {{midLat - 0.03, midLon - 0.08}, {midLat + 0.05, midLon + 0.12}};
    for (int u = 2; u <= 3; ++u) {
      network::UnitRecord& r = m.Units[u];
      r.Latitude = static_cast<float>(places[u - 2][0]);
      r.Longitude = static_cast<float>(places[u - 2][1]);
      float x = 0, y = 0, e = 0;
      uint8_t c = 0;
      terrain::ConvertGeoToGridCell(r.Longitude, r.Latitude, x, y, e, 0, c);
      r.Elevation = e + 7;  // not the sampled ground: the end elevation is the unit's
      r.Flags = 1;
      r.Name = QStringLiteral("P%1").arg(u);
    }
    for (int u = 1; u <= 3; ++u) {
      m.NetMembership(1, u) = 0x80;
      m.UnitSystemIndex(1, u) = static_cast<int16_t>(u == 1 ? 1 : 2);
    }
    m.StudyTxUnit = 1;
    m.StudyRxUnit = 2;
    m.StudyNet = 1;
    m.CoverageSettings.AreaColor = 0x00FFFF;
    m.CoverageSetupFileName = dir.filePath(QStringLiteral("demo.cov"));
    StudyState().CoverageDirection = 2;
    core::ProgramSettings().CombSize = 5;
    core::ProgramSettings().SignalColors = core::DefaultSignalColors();
    core::ProgramSettings().StratLegendCov = 0;
  }
  // The search on the current picture (the bound stand-in), its selection
  // read from the picture's window as the dialog's run reads it; each
  // point's picture in `pointPictures`, the result in LastBestSiteRun().
  bool Run(const QString& source, bool save = false, bool fileHeights = false, core::JobSink* sink = nullptr) {
    core::QuietJobSink quiet;
    BestSiteRequest request = testing::BestSiteRequestOfTheSetUp(source, save, fileHeights);
    if (request.inSelection) request.selection = CurrentSelection();
    pointPictures.clear();
    pictures::Picture* picture = pictures::Pictures().Current();
    LastBestSiteRun() = picture ? RunBestSites(request, *picture, sink ? *sink : quiet, pictures::Pictures(),
                                               [this](int32_t, const pictures::Picture& shown) {
                                                 pointPictures.push_back(PixelsOf(shown.image));
                                               })
                                : BestSiteRunResult{};
    return LastBestSiteRun().ok;
  }
  static std::vector<uint32_t> PixelsOf(const QImage& image) {
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
      std::copy_n(reinterpret_cast<const uint32_t*>(image.constScanLine(y)), image.width(),
                  pixels.begin() + ptrdiff_t(y) * image.width());
    return pixels;
  }
  std::vector<std::vector<uint32_t>> pointPictures;
  // Whether the centre standing at cell (x, y) reaches unit u, by the
  // program-wide one-link path.
  bool OneLinkReached(int16_t u, int32_t x, int32_t y, const MapPicture& p) {
    network::NetworkStateRecord& m = network::NetworkState();
    const geodesy::PictureFrame frame = PictureFrameOf(*p.picture);
    float lon = 0, lat = 0;
    EXPECT_EQ(geodesy::ConvertPixelToGeo(frame, x * 5 + 2.5f, y * 5 + 2.5f, lon, lat), -1);
    const network::UnitRecord saved = m.Units[1];
    m.Units[1].Longitude = lon;
    m.Units[1].Latitude = lat;
    double ab = 0, ba = 0;
    network::ComputeUnitBearings(1, u, ab, ba);
    const int16_t n = terrain::BuildProfileBetween(lon, lat, m.Units[u].Longitude, m.Units[u].Latitude, ab, ba);
    EXPECT_GT(n, 0);
    terrain::ProfileState().ElevationProfile[static_cast<size_t>(n) + 3] = m.Units[u].Elevation;
    int16_t a = 1, b = u, net = 1, one = 1;
    radiolink::SetupLinkModel(a, b, net);
    radiolink::CallPropagationModel(a, b, net, one);
    m.Units[1] = saved;
    const radiolink::LinkStateRecord& l = radiolink::LinkState();
    return std::min(l.NominalAllowedLossAB, l.NominalAllowedLossBA) - l.ModelRecord.PathLoss > 0;
  }

};

TEST_F(BestSitesTest, OnePointEqualsTheOneLinkPath) {
  MakeNet();
  network::NetworkState().Units[3].Flags = 0;  // disabled: never counts
  MapPicture p;
  ASSERT_TRUE(Run(QStringLiteral("net")));
  const BestSiteRunResult& run = LastBestSiteRun();
  EXPECT_EQ(run.k, 1);
  ASSERT_EQ(run.nx, 79);  // R(401 / 5) - 1
  int reached = 0;
  for (auto [x, y] : {std::pair{10, 10}, {30, 70}, {45, 40}, {60, 40}, {79, 0}, {5, 79}, {50, 55}, {20, 45}}) {
    const int16_t count = run.counts[static_cast<size_t>(y) * 80 + x];
    EXPECT_EQ(count == 1, OneLinkReached(2, x, y, p)) << x << "," << y;
    reached += count;
  }
  EXPECT_GT(reached, 0);
  EXPECT_LT(reached, 8);
}

// A point up to half a cell beyond the map's edge rounds onto an edge node
// and takes part; its links end on the edge, so it is reached from the same
// cells as the point on the edge, from the network and from a unit list. It
// was reached from none: each cell's profile to it was refused as off the
// grid, and every share was taken over one point more.
TEST_F(BestSitesTest, APointWithinHalfACellBeyondTheEdgeCountsAsOnTheEdge) {
  MakeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  m.Units[3].Flags = 0;
  const float edgeLon = terrain::TerrainState().MapCorners.Lon[1], lat = m.Units[2].Latitude;
  const QString list = dir.filePath(QStringLiteral("units.txt"));
  for (const bool fromList : {false, true}) {
    SCOPED_TRACE(fromList ? "unit list" : "network");
    auto runAt = [&](double dx) {
      testing::PlaceUnitBeside(2, edgeLon, lat, dx, 0);  // on the east edge, or beyond it
      const network::UnitRecord& r = m.Units[2];
      QFile f(list);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("Nr\tName\tLatitude\tLongitude\tElevation\tHeight\tSystem\tColour\n");
      f.write(QStringLiteral("2\tP\t%1\t%2\t%3\t2\t2\t0\n")
                  .arg(static_cast<double>(r.Latitude), 0, 'g', 9)
                  .arg(static_cast<double>(r.Longitude), 0, 'g', 9)
                  .arg(static_cast<double>(r.Elevation), 0, 'g', 9)
                  .toLatin1());
      f.close();
      MapPicture p;
      EXPECT_TRUE(Run(fromList ? list : QStringLiteral("net"), false, true));
      EXPECT_EQ(LastBestSiteRun().k, 1);
      return LastBestSiteRun().counts;
    };
    const std::vector<int16_t> onEdge = runAt(0);
    const std::vector<int16_t> beyond = runAt(0.4);
    EXPECT_GT(std::count(onEdge.begin(), onEdge.end(), int16_t{1}), 100);
    EXPECT_EQ(std::count(beyond.begin(), beyond.end(), int16_t{1}), std::count(onEdge.begin(), onEdge.end(), int16_t{1}));
    EXPECT_TRUE(beyond == onEdge);
  }
}

// Counts add up: a run over {P, Q} is the run over {P} plus the run over
// {Q}, cell by cell; the network mode equals the waypoint mode over a unit
// list written from the same units with their heights.
TEST_F(BestSitesTest, CountsAddUpAndTheModesAgree) {
  MakeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  std::vector<int16_t> one[2];
  for (int u = 2; u <= 3; ++u) {
    m.Units[5 - u].Flags = 0;
    MapPicture p;
    ASSERT_TRUE(Run(QStringLiteral("net")));
    one[u - 2] = LastBestSiteRun().counts;
    m.Units[5 - u].Flags = 1;
  }
  MapPicture p;
  ASSERT_TRUE(Run(QStringLiteral("Project.NET")));
  const std::vector<int16_t> both = LastBestSiteRun().counts;
  EXPECT_EQ(LastBestSiteRun().k, 2);
  int twice = 0, once = 0;
  for (size_t c = 0; c < both.size(); ++c) {
    ASSERT_EQ(both[c], one[0][c] + one[1][c]) << c;
    twice += both[c] == 2;
    once += both[c] == 1;
  }
  EXPECT_GT(twice, 50);
  EXPECT_GT(once, 50);

  const QString list = dir.filePath(QStringLiteral("units.txt"));
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Nr\tName\tLatitude\tLongitude\tElevation\tHeight\tSystem\tColour\n");
  for (int u = 2; u <= 3; ++u) {
    const network::UnitRecord& r = m.Units[u];
    f.write(QStringLiteral("%1\tP\t%2\t%3\t%4\t2\t2\t0\n")
                .arg(u)
                .arg(static_cast<double>(r.Latitude), 0, 'g', 9)
                .arg(static_cast<double>(r.Longitude), 0, 'g', 9)
                .arg(static_cast<double>(r.Elevation), 0, 'g', 9)
                .toLatin1());
  }
  f.close();
  m.StudyRxUnit = 3;
  MapPicture q;
  ASSERT_TRUE(Run(list, false, true));
  EXPECT_TRUE(LastBestSiteRun().counts == both);
  EXPECT_EQ(m.StudyRxUnit, 3);
}

TEST_F(BestSitesTest, ThreadCountsGiveTheSameCountsAndPictures) {
  MakeNet();
  std::vector<int16_t> firstCounts;
  std::vector<std::vector<uint32_t>> firstPictures;
  ::ModelRecord firstRecord{};
  for (int threads : {1, 2, 8}) {
    core::StudyThreads() = threads;
    radiolink::ResetLinkState();
    MapPicture p;
    ASSERT_TRUE(Run(QStringLiteral("net"), true)) << threads;
    std::vector<std::vector<uint32_t>> pictures = pointPictures;
    pictures.push_back(p.picture->pixels);  // the result
    ASSERT_EQ(pictures.size(), 3u);
    if (threads == 1) {
      firstCounts = LastBestSiteRun().counts;
      firstPictures = pictures;
      firstRecord = radiolink::LinkState().ModelRecord;
      EXPECT_TRUE(pictures[0] != pictures[1]);
      continue;
    }
    EXPECT_TRUE(LastBestSiteRun().counts == firstCounts) << threads;
    EXPECT_TRUE(pictures == firstPictures) << threads;
    EXPECT_EQ(std::memcmp(&radiolink::LinkState().ModelRecord, &firstRecord, sizeof firstRecord), 0) << threads;
  }
}

// An address point whose antenna the model refuses (more than 3,000 m
// above the ground) is reached from no cell, as one heard nowhere. The
// search counts the links it could not compute, on any number of threads
// alike; the counts are those of the other point alone.
TEST_F(BestSitesTest, LinksTheModelRefusesAreCounted) {
  MakeNet();
  MapPicture p;
  ASSERT_TRUE(Run(QStringLiteral("net")));
  EXPECT_EQ(LastBestSiteRun().linksRefused, 0);
  network::NetworkState().AntennaHeightOverride(1, 3) = 3000.5f;
  int64_t firstRefused = -1;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    core::StudyThreads() = threads;
    ASSERT_TRUE(Run(QStringLiteral("net")));
    const BestSiteRunResult& run = LastBestSiteRun();
    EXPECT_EQ(run.k, 2);
    EXPECT_GT(run.linksRefused, 1000);
    EXPECT_LE(run.linksRefused, int64_t(run.counts.size()));
    EXPECT_LE(*std::max_element(run.counts.begin(), run.counts.end()), 1) << "the refused point reaches nothing";
    if (firstRefused < 0) firstRefused = run.linksRefused;
    EXPECT_EQ(run.linksRefused, firstRefused);
  }
}

// The search on a picture of another set gives the counts, per-point
// pictures and final pixels of the search on the program's current picture
// (committed, so each point starts again from it), and asks nothing, saves
// nothing and shows nothing; a Stop ends it not ok.
TEST_F(BestSitesTest, OnAPictureOfTheSetWithNoWindow) {
  MakeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  // Waypoint mode: the two point units' places, with their heights.
  const QString list = dir.filePath(QStringLiteral("units.txt"));
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Nr\tName\tLatitude\tLongitude\tElevation\tHeight\tSystem\tColour\n");
  for (int u = 2; u <= 3; ++u)
    f.write(QStringLiteral("%1\tP\t%2\t%3\t%4\t2\t2\t0\n")
                .arg(u)
                .arg(static_cast<double>(m.Units[u].Latitude), 0, 'g', 9)
                .arg(static_cast<double>(m.Units[u].Longitude), 0, 'g', 9)
                .arg(static_cast<double>(m.Units[u].Elevation), 0, 'g', 9)
                .toLatin1());
  f.close();
  m.StudyRxUnit = 3;
  const BestSiteRequest request = testing::BestSiteRequestOfTheSetUp(list, true, true);

  std::vector<std::vector<uint32_t>> windowPictures;
  std::vector<uint32_t> windowPixels;
  BestSiteRunResult window;
  {
    MapPicture p;
    ASSERT_TRUE(p.picture->record.Commit());
    ASSERT_TRUE(Run(list, true, true));
    windowPictures = pointPictures;
    windowPixels = p.picture->pixels;
    window = LastBestSiteRun();
  }
  ASSERT_EQ(windowPictures.size(), 2u);  // two points
  StudyPorts() = Ports{};
  int keepQuestions = 0;
  StudyPorts().AskKeepOverlay = [&](const QString&) {
    ++keepQuestions;
    return int16_t{kKeptInPicture};
  };
  const QStringList folders = QDir(dir.path()).entryList({QStringLiteral("frames*")}, QDir::Dirs);

  pictures::PictureSet set;
  pictures::Picture& picture = testing::WhiteMapPicture(set);
  int changes = 0;
  set.AddChangedListener([&](pictures::Picture&, const CanvasRect&) { ++changes; });
  std::vector<std::vector<uint32_t>> pointPictures;
  std::vector<int32_t> numbers;
  core::QuietJobSink sink;
  core::StudyThreads() = 3;
  const BestSiteRunResult result =
      RunBestSites(request, picture, sink, set, [&](int32_t number, const pictures::Picture& shown) {
        numbers.push_back(number);
        pointPictures.push_back(PixelsOf(shown.image));
      });
  ASSERT_TRUE(result.ok);
  EXPECT_FALSE(sink.running);
  EXPECT_EQ(sink.kind, 11);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(keepQuestions, 0);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_TRUE(result.saved.empty());
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("frames*")}, QDir::Dirs), folders);  // no new folder
  EXPECT_EQ(result.k, 2);
  EXPECT_TRUE(result.counts == window.counts);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2}));
  ASSERT_EQ(pointPictures.size(), 2u);
  EXPECT_TRUE(pointPictures[0] == windowPictures[0]);
  EXPECT_TRUE(pointPictures[1] == windowPictures[1]);
  EXPECT_TRUE(pointPictures[0] != pointPictures[1]);
  EXPECT_TRUE(PixelsOf(picture.image) == windowPixels);

  // A Stop in the second point: not ok, the job ended, nothing asked.
  core::QuietJobSink stopping;
  stopping.stopAt = 100;
  const BestSiteRunResult stopped = RunBestSites(request, picture, stopping, set);
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.k, 1);
  EXPECT_FALSE(stopping.running);
  EXPECT_EQ(keepQuestions, 0);
  EXPECT_EQ(m.StudyRxUnit, 3);
  // A refused file: its message, no job.
  core::QuietJobSink refused;
  EXPECT_FALSE(
      RunBestSites(testing::BestSiteRequestOfTheSetUp(dir.filePath(QStringLiteral("r.gpx"))), picture, refused, set)
          .ok);
  EXPECT_EQ(refused.kind, 0);
  EXPECT_EQ(refused.messages.size(), 1u);
}

// A refused waypoint file: a message naming it, no job.
TEST_F(BestSitesTest, RefusedWaypointFilesRunNoJob) {
  MakeNet();
  const QString bad = dir.filePath(QStringLiteral("bad.txt"));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("h\n1\tP\t47.1\tnorth\t100\t2\t1\t0\n");
  f.close();
  for (const QString& source : {bad, dir.filePath(QStringLiteral("missing.plt")), dir.filePath(QStringLiteral("r.gpx"))}) {
    MapPicture p;
    core::QuietJobSink sink;
    EXPECT_FALSE(Run(source, false, false, &sink));
    EXPECT_EQ(sink.kind, 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_TRUE(sink.messages[0].contains(QDir::toNativeSeparators(source))) << sink.messages[0].toStdString();
    EXPECT_EQ(p.keepQuestions, 0);
  }
  // Preconditions: the same unit twice, no net.
  network::NetworkState().StudyRxUnit = 1;
  core::QuietJobSink sink;
  EXPECT_FALSE(Run(bad, false, false, &sink));
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(BestSitesTest, StopLeavesTheUnitsAndAsksNothing) {
  MakeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  const network::NetworkModel before = m;
  MapPicture p;
  core::QuietJobSink sink;
  sink.stopAt = 100;  // the second point
  core::StudyThreads() = 4;
  EXPECT_FALSE(Run(QStringLiteral("net"), false, false, &sink));
  EXPECT_EQ(p.keepQuestions, 0);
  EXPECT_FALSE(sink.running);
  EXPECT_EQ(LastBestSiteRun().k, 1);
  for (int u = 1; u <= 3; ++u) {
    EXPECT_EQ(m.Units[u].Latitude, before.Units[u].Latitude);
    EXPECT_EQ(m.Units[u].Longitude, before.Units[u].Longitude);
  }
  EXPECT_EQ(m.StudyRxUnit, 2);
}

// Columns and rows: R(W / s) - 1 as highest index; the selection takes the
// cells whose centre lies on its left or top edge, not its right or bottom.
TEST_F(BestSitesTest, GridAndSelectionEdges) {
  MakeNet();
  for (auto [width, nx] : {std::pair{1003, 200}, {1002, 199}}) {
    testing::PictureStandIn picture(width, 10);
    const auto& mc = terrain::TerrainState().MapCorners;
    pictures::PictureRecord& r = picture.record;
    r.lon1 = mc.Lon[0], r.lat1 = mc.Lat[0], r.lon2 = mc.Lon[1], r.lat2 = mc.Lat[1];
    r.lon3 = mc.Lon[2], r.lat3 = mc.Lat[2], r.lon4 = mc.Lon[3], r.lat4 = mc.Lat[3];
    testing::BoundPicture bound(picture);
    network::NetworkState().Units[3].Flags = 0;
    ASSERT_TRUE(Run(QStringLiteral("net")));
    EXPECT_EQ(LastBestSiteRun().nx, nx);
    EXPECT_EQ(LastBestSiteRun().ny, 1);
  }
  // Cells of 4 pixels (centres 4 x + 2) next to point 2: every computed cell reaches it.
  core::ProgramSettings().CombSize = 4;
  MapPicture p;
  const geodesy::PictureFrame frame = PictureFrameOf(*p.picture);
  const network::UnitRecord& u2 = network::NetworkState().Units[2];
  float px = 0, py = 0;
  geodesy::ConvertGeoToPixel(frame, u2.Longitude, u2.Latitude, px, py);
  const int32_t x0 = static_cast<int32_t>(px / 4), y0 = static_cast<int32_t>(py / 4);
  // Left and top on the centres of cells x0 - 2 and y0 - 2; right and bottom on those of x0 and y0.
  StudyState().StudyInSelection = 1;
  pictures::WindowActs().Selection = [=](pictures::Picture&) { return SelectionBox{true, 4 * (x0 - 2) + 2, 4 * (y0 - 2) + 2, 8, 8}; };
  ASSERT_TRUE(Run(QStringLiteral("net")));
  const BestSiteRunResult& run = LastBestSiteRun();
  for (int32_t y = 0; y <= run.ny; ++y)
    for (int32_t x = 0; x <= run.nx; ++x) {
      const bool inside = x >= x0 - 2 && x <= x0 - 1 && y >= y0 - 2 && y <= y0 - 1;
      ASSERT_EQ(run.counts[static_cast<size_t>(y) * (run.nx + 1) + x] == 1, inside) << x << "," << y;
    }
}

}  // namespace
}  // namespace studies
