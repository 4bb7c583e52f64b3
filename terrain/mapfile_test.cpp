#include "terrain/mapfile.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

#include "terrain/landcover/landcover.h"
#include "terrain/maphistory.h"
#include "terrain/sampling.h"
#include "terrain/terraintestsupport.h"
#include "testsupport/testsupport.h"

namespace terrain {
namespace {

// The load as the windows run it, on the program's job control.
core::JobSink& ProgramJob() {
  static core::JobControlSink sink;
  return sink;
}

using testing::TerrainTest;
using testing::WriteBytes;

// A model of nx x ny with a recognisable surface and, optionally, land cover.
void MakeModel(int32_t nx, int32_t ny, int32_t lcNx, int32_t lcNy) {
  TerrainStateRecord& s = TerrainState();
  s.MapRecord.CentreLongitude = 9.5f;
  s.MapRecord.CentreLatitude = 47.5f;
  s.MapRecord.SizeKm = 30;
  s.MapRecord.Mapmode = 5;
  s.MapRecord.con = 30;
  s.MapRecord.bri = 70;
  s.MapRecord.light = 335;
  s.MapRecord.c1 = 3;
  s.MapRecord.adjust = 5;
  s.MapRecord.hmin = -12;
  s.MapRecord.hmax = 3000;
  s.MapRecord.hmoy = 812.5f;
  s.MapRecord.Reserved1 = 0xAB;
  s.MapRecord.Reserved2 = 'z';
  s.MapCorners.Lon = {9.2f, 9.8f, 9.8f, 9.2f};
  s.MapCorners.Lat = {47.6f, 47.6f, 47.4f, 47.4f};
  s.MapCorners.city = -1;
  s.ElevationGrid.Resize(nx, ny);
  for (int32_t y = 0; y < ny; ++y)
    for (int32_t x = 0; x < nx; ++x) s.ElevationGrid.At(x, y) = static_cast<int16_t>(x * 7 - y * 3 - 100);
  s.LandCoverGrid.Resize(lcNx, lcNy);
  for (size_t i = 0; i < s.LandCoverGrid.size(); ++i) s.LandCoverGrid.data()[i] = static_cast<uint8_t>(i % 15);
}

TEST_F(TerrainTest, SavedMapIsByteIdenticalAfterReload) {
  MakeModel(400, 300, 400, 300);
  const QString path = Path("alps.map");
  ASSERT_TRUE(SaveMapFile(path));
  const QByteArray first = testsupport::ReadWholeFile(path);
  EXPECT_EQ(first.size(), 360104);  // 96 + 240000 + 8 + 120000
  EXPECT_EQ(TerrainState().MapFilePath, path);
  EXPECT_EQ(TerrainState().MapModified, 0);

  ResetTerrainState();
  TerrainState().MapModified = -1;
  ASSERT_TRUE(LoadMapFile(path, ProgramJob()));
  EXPECT_EQ(TerrainState().MapModified, 0);
  EXPECT_EQ(TerrainState().ElevationGrid.width(), 400);
  EXPECT_EQ(TerrainState().ElevationGrid.height(), 300);
  EXPECT_EQ(TerrainState().ElevationGrid.At(399, 0), 399 * 7 - 100);  // southern row first
  EXPECT_EQ(TerrainState().MapRecord.Reserved1, 0xAB);
  EXPECT_EQ(TerrainState().MapCorners.city, -1);
  ASSERT_FALSE(MapHistory().entries.empty());  // the loaded map joins the history
  EXPECT_EQ(MapHistory().entries.back().nx, 400);

  const QString again = Path("again.map");
  ASSERT_TRUE(SaveMapFile(again));
  EXPECT_EQ(testsupport::ReadWholeFile(again), first);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(TerrainTest, MapFileLayoutOffsets) {
  MakeModel(3, 2, 1, 1);
  const QByteArray b = EncodeMapFile(TerrainState().MapRecord, TerrainState().MapCorners,
                                     TerrainState().ElevationGrid, TerrainState().LandCoverGrid);
  ASSERT_EQ(b.size(), 96 + 12 + 8 + 1);
  EXPECT_EQ(qFromLittleEndian<uint32_t>(b.constData()), 0x459C4000u);
  EXPECT_EQ(qFromLittleEndian<int32_t>(b.constData() + 4), 3);
  EXPECT_EQ(qFromLittleEndian<int32_t>(b.constData() + 8), 2);
  EXPECT_EQ(qFromLittleEndian<int16_t>(b.constData() + 24), 5);  // Mapmode
  EXPECT_EQ(static_cast<uint8_t>(b[46]), 3);                      // c1
  EXPECT_EQ(static_cast<uint8_t>(b[47]), 5);                      // adjust
  EXPECT_EQ(static_cast<uint8_t>(b[60]), 0xAB);                   // Reserved1
  EXPECT_EQ(b[61], 'z');                                          // Reserved2
  EXPECT_EQ(qFromLittleEndian<int16_t>(b.constData() + 94), -1);  // city
  EXPECT_EQ(qFromLittleEndian<int16_t>(b.constData() + 96), -100);      // (0, 0)
  EXPECT_EQ(qFromLittleEndian<int16_t>(b.constData() + 96 + 6), -103);  // (0, 1): second row
  EXPECT_EQ(qFromLittleEndian<int32_t>(b.constData() + 108), 1);  // lc_nx of the single cell
}

// Every way a map file can be bad: the model, its path and MapModified stay
// exactly as they were; failures after the mark name the file in a message.
TEST_F(TerrainTest, BadMapFilesLeaveTheModelUntouched) {
  MakeModel(40, 30, 40, 30);
  const QByteArray good = EncodeMapFile(TerrainState().MapRecord, TerrainState().MapCorners,
                                        TerrainState().ElevationGrid, TerrainState().LandCoverGrid);
  QByteArray wrongMagic = good;
  wrongMagic[3] = 0;
  QByteArray hugeSize = good;
  qToLittleEndian<int32_t>(100000, hugeSize.data() + 4);
  qToLittleEndian<int32_t>(100000, hugeSize.data() + 8);
  QByteArray negativeSize = good;
  qToLittleEndian<int32_t>(-5, negativeSize.data() + 4);
  QByteArray sizeTooBig = good;
  qToLittleEndian<int32_t>(80, sizeTooBig.data() + 4);  // needs more bytes than the file has
  // Geometry that would become positions and counts: the record starts at 12
  // (centre longitude, latitude, size), the corners at 62 (four longitudes, four latitudes).
  const auto withFloat = [&](int offset, float v) {
    QByteArray b = good;
    qToLittleEndian<float>(v, b.data() + offset);
    return b;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    QByteArray bytes;
    bool message;
  } cases[] = {
      {"truncated-grid.map", good.left(96 + 1000), true},
      {"truncated-header.map", good.left(50), true},
      {"only-mark.map", good.left(4), true},
      {"wrong-mark.map", wrongMagic, false},
      {"empty.map", QByteArray(), true},
      {"huge-size.map", hugeSize, true},
      {"negative-size.map", negativeSize, true},
      {"size-does-not-fit.map", sizeTooBig, true},
      {"truncated-landcover.map", good.left(good.size() - 10), true},
      {"nan-corner.map", withFloat(62 + 8, nan), true},
      {"infinite-size.map", withFloat(20, inf), true},
      {"negative-size-km.map", withFloat(20, -3), true},
      {"huge-centre-longitude.map", withFloat(12, 3e30f), true},
      {"latitude-past-half-a-turn.map", withFloat(62 + 16, 200), true},
      {"wider-than-the-earth.map", withFloat(62 + 8, 400), true},
  };
  // A different model is loaded; none of it may leak in.
  ResetTerrainState();
  MakeModel(5, 4, 5, 4);
  TerrainState().MapFilePath = QStringLiteral("current.map");
  const QByteArray before = EncodeMapFile(TerrainState().MapRecord, TerrainState().MapCorners,
                                          TerrainState().ElevationGrid, TerrainState().LandCoverGrid);
  for (int16_t modified : {int16_t(0), int16_t(-1)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      messages.clear();
      TerrainState().MapModified = modified;
      const QString path = Path(QString::fromLatin1(c.name));
      ASSERT_TRUE(WriteBytes(path, c.bytes));
      EXPECT_FALSE(LoadMapFile(path, ProgramJob()));
      EXPECT_EQ(EncodeMapFile(TerrainState().MapRecord, TerrainState().MapCorners, TerrainState().ElevationGrid,
                              TerrainState().LandCoverGrid),
                before);
      EXPECT_EQ(TerrainState().MapFilePath, QStringLiteral("current.map"));
      EXPECT_EQ(TerrainState().MapModified, modified);
      if (c.message) {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].count(path), 1) << messages[0].toStdString();  // named once
        EXPECT_EQ(styles.back(), core::vbCritical);
      } else {
        EXPECT_TRUE(messages.isEmpty());
      }
    }
  }
  // A folder bearing a map's name: refused, and named once.
  messages.clear();
  const QString folder = Path(QStringLiteral("folder.map"));
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_FALSE(LoadMapFile(folder, ProgramJob()));
  EXPECT_EQ(TerrainState().MapFilePath, QStringLiteral("current.map"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].count(QStringLiteral("folder.map")), 1) << messages[0].toStdString();
}

// A map is drawn a cell a pixel, and the drawing takes at most 32,767 a
// side: a longer side is refused when read, naming the file and the limit,
// where it was read and drawn cut off under the whole map's corners.
TEST_F(TerrainTest, AMapLongerThanTheDrawingTakesIsRefusedWhenRead) {
  struct Case {
    int32_t nx, ny;
    bool loads;
  };
  for (const Case& c : {Case{32767, 2, true}, Case{2, 32767, true}, Case{32768, 2, false}, Case{2, 32768, false}}) {
    SCOPED_TRACE(::testing::Message() << c.nx << " x " << c.ny);
    ResetTerrainState();
    MakeModel(c.nx, c.ny, 1, 1);
    const QString path = Path(QStringLiteral("long.map"));
    ASSERT_TRUE(WriteBytes(path, EncodeMapFile(TerrainState().MapRecord, TerrainState().MapCorners,
                                               TerrainState().ElevationGrid, TerrainState().LandCoverGrid)));
    ResetTerrainState();
    MakeModel(5, 4, 5, 4);
    messages.clear();
    EXPECT_EQ(LoadMapFile(path, ProgramJob()), c.loads);
    if (c.loads) {
      EXPECT_EQ(TerrainState().ElevationGrid.width(), c.nx);
      EXPECT_TRUE(messages.isEmpty());
    } else {
      EXPECT_EQ(TerrainState().ElevationGrid.width(), 5);
      ASSERT_EQ(messages.size(), 1);
      EXPECT_EQ(messages[0].count(path), 1) << messages[0].toStdString();
      EXPECT_TRUE(messages[0].contains(QStringLiteral("32767"))) << messages[0].toStdString();
    }
  }
}


TEST_F(TerrainTest, LoadPathHandling) {
  MakeModel(4, 3, 4, 3);
  const QString stored = Path("Valley.MAP");
  ASSERT_TRUE(SaveMapFile(stored));
  ResetTerrainState();

  // Not ending in "map": refused at once, the job is left alone.
  core::JobState() = 3;
  EXPECT_FALSE(LoadMapFile(Path("valley.net"), ProgramJob()));
  EXPECT_EQ(core::JobState(), 3);

  // Quoted, other case: found without regard to case; the load ends the job.
  EXPECT_TRUE(LoadMapFile(QStringLiteral("\"") + Path("valley.map").toUpper().replace(dir.path().toUpper(), dir.path()) +
                          QStringLiteral("\""), ProgramJob()));
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_EQ(QFileInfo(TerrainState().MapFilePath).fileName(), QStringLiteral("Valley.MAP"));

  // Missing where named, found in the folder of the current network file.
  ResetTerrainState();
  core::ProgramSettings().LastProject = Path("project.net");
  EXPECT_TRUE(LoadMapFile(QStringLiteral("/nowhere/at/all/valley.map"), ProgramJob()));
  EXPECT_EQ(TerrainState().ElevationGrid.width(), 4);

  // Missing everywhere: false, no message.
  EXPECT_FALSE(LoadMapFile(QStringLiteral("/nowhere/at/all/other.map"), ProgramJob()));
  EXPECT_TRUE(messages.isEmpty());
}

// The load ends the job of the sink it is given, as completed once the file
// was read, as stopped when it was not; the program's job control and
// message box see nothing.
TEST_F(TerrainTest, TheLoadEndsTheJobOfTheSinkItIsGiven) {
  MakeModel(4, 3, 4, 3);
  const QString stored = Path("valley.map");
  ASSERT_TRUE(SaveMapFile(stored));
  ASSERT_TRUE(WriteBytes(Path("bad.map"), QByteArray(200, 'x')));
  ASSERT_TRUE(WriteBytes(Path("cut.map"), testsupport::ReadWholeFile(stored).left(50)));
  struct Case {
    const char* what;
    QString path;
    bool loaded, completed, told;
  } const cases[] = {
      {"a map file", stored, true, true, false},
      {"not a map file", Path("bad.map"), false, true, false},
      {"a damaged map file, told", Path("cut.map"), false, false, true},
      {"missing", Path("none.map"), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::QuietJobSink sink;
    sink.Begin(3);
    sink.Stop();  // a stop before the load: only a read file counts as done
    EXPECT_EQ(LoadMapFile(c.path, sink), c.loaded);
    EXPECT_FALSE(sink.running);
    EXPECT_EQ(!sink.stopped, c.completed);
    EXPECT_EQ(!sink.messages.empty(), c.told);
    EXPECT_EQ(core::JobState(), 0);
    EXPECT_TRUE(messages.isEmpty());
  }
}

TEST_F(TerrainTest, LandCoverPartOfAnotherSizeIsSkippedAndRebuilt) {
  MakeModel(6, 5, 1, 1);  // the single cell of a project without land cover
  const QString path = Path("single.map");
  ASSERT_TRUE(SaveMapFile(path));
  EXPECT_EQ(QFileInfo(path).size(), 96 + 60 + 8 + 1);

  // Land cover off: the old land-cover grid stays.
  ResetTerrainState();
  TerrainState().UseLandCover = 0;
  TerrainState().LandCoverGrid.Resize(2, 2);
  TerrainState().LandCoverGrid.Fill(9);
  ASSERT_TRUE(LoadMapFile(path, ProgramJob()));
  EXPECT_EQ(TerrainState().LandCoverGrid.width(), 2);
  EXPECT_EQ(TerrainState().LandCoverGrid.At(1, 1), 9);

  // Land cover on: rebuilt for the new grid (no sources: all water).
  TerrainState().UseLandCover = -1;
  ASSERT_TRUE(LoadMapFile(path, ProgramJob()));
  EXPECT_TRUE(TerrainState().LandCoverGrid.SameSize(6, 5));
  EXPECT_EQ(TerrainState().LandCoverGrid.At(5, 4), 0);

  // A file that ends right after the grid loads too.
  const QString bare = Path("bare.map");
  ASSERT_TRUE(WriteBytes(bare, testsupport::ReadWholeFile(path).left(96 + 60)));
  TerrainState().UseLandCover = 0;
  TerrainState().LandCoverGrid.Resize(3, 3);
  ASSERT_TRUE(LoadMapFile(bare, ProgramJob()));
  EXPECT_EQ(TerrainState().LandCoverGrid.width(), 3);
}

// A map whose file has no land cover of its own (one written before the
// land-cover part, or saved with another size of it) never takes the land
// cover of the map loaded before: with land cover off, a previous map of the
// same size left its classes standing as this map's, so turning land cover
// on used them in this map's profiles, and saving this map wrote them into
// its file.
TEST_F(TerrainTest, AMapWithoutLandCoverDoesNotTakeThePreviousMapsLandCover) {
  MakeModel(6, 5, 6, 5);  // map A, with land cover of its own
  const QString withLandCover = Path("a.map");
  ASSERT_TRUE(SaveMapFile(withLandCover));
  MakeModel(6, 5, 1, 1);  // map B, of the same size, from a file that ends after its grid
  TerrainState().ElevationGrid.Fill(250);
  const QString older = Path("b.map");
  ASSERT_TRUE(SaveMapFile(older));
  ASSERT_TRUE(WriteBytes(older, testsupport::ReadWholeFile(older).left(96 + 60)));

  ResetTerrainState();
  TerrainState().UseLandCover = 0;
  ASSERT_TRUE(LoadMapFile(withLandCover, ProgramJob()));
  ASSERT_TRUE(TerrainState().LandCoverGrid.SameSize(6, 5));
  ASSERT_TRUE(LoadMapFile(older, ProgramJob()));
  EXPECT_EQ(TerrainState().ElevationGrid.At(5, 4), 250);
  EXPECT_FALSE(TerrainState().LandCoverGrid.SameSize(6, 5));

  const QString saved = Path("b2.map");
  ASSERT_TRUE(SaveMapFile(saved));
  EXPECT_EQ(QFileInfo(saved).size(), 96 + 60 + 8 + 1);  // no land-cover part of A's

  // Land cover turned on: built for this map (no sources: all water), not A's classes.
  TerrainState().UseLandCover = -1;
  RefreshLandCover(false);
  ASSERT_TRUE(TerrainState().LandCoverGrid.SameSize(6, 5));
  EXPECT_EQ(TerrainState().LandCoverGrid.At(5, 4), 0);  // A's class there: 29 % 15 = 14
  EXPECT_TRUE(messages.isEmpty());
}

// A map file whose land cover holds bytes above 15 (extracted from a source
// of another classification before the land-cover load held such bytes as
// no class) loads with them as no class, as the load holds a source's, and
// the file is named once: kept, the cursor named no class there and the
// exported profile printed "200" beside class 15's clutter.
TEST_F(TerrainTest, LandCoverBytesAboveTheTableInAMapFileAreReadAsNoClass) {
  MakeModel(6, 5, 6, 5);
  TerrainState().LandCoverGrid.At(1, 1) = 200;
  TerrainState().LandCoverGrid.At(2, 1) = 16;
  const QString path = Path("odd.map");
  ASSERT_TRUE(SaveMapFile(path));
  ResetTerrainState();
  TerrainState().UseLandCover = -1;
  ASSERT_TRUE(LoadMapFile(path, ProgramJob()));
  const LandCoverGrid& g = TerrainState().LandCoverGrid;
  EXPECT_EQ(g.At(1, 1), 15);
  EXPECT_EQ(g.At(2, 1), 15);
  EXPECT_EQ(g.At(3, 1), (1 * 6 + 3) % 15);  // a class of the table stays
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].count(QDir::toNativeSeparators(path)), 1) << messages[0].toStdString();
}

TEST_F(TerrainTest, SaveReplacesLargerFileAndFailureKeepsOldFile) {
  const QString path = Path("map.map");
  MakeModel(50, 40, 50, 40);
  ASSERT_TRUE(SaveMapFile(path));
  MakeModel(3, 2, 3, 2);
  ASSERT_TRUE(SaveMapFile(path));
  EXPECT_EQ(QFileInfo(path).size(), 96 + 12 + 8 + 6);
  const QByteArray kept = testsupport::ReadWholeFile(path);

  // A failing save: message, path and modified flag unchanged, old file intact.
  TerrainState().MapModified = -1;
  const QString blocked = Path("blocked");
  ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/map.map")));  // a folder where the file should go
  EXPECT_FALSE(SaveMapFile(blocked + QStringLiteral("/map.map")));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(styles.back(), core::vbCritical);
  EXPECT_EQ(TerrainState().MapFilePath, path);
  EXPECT_EQ(TerrainState().MapModified, -1);
  EXPECT_EQ(testsupport::ReadWholeFile(path), kept);

  // A full disk (here the process's file size limit): the system's reason is said.
  messages.clear();
  MakeModel(50, 40, 50, 40);
  {
    const testsupport::FileSizeLimit limit(1000);
    EXPECT_FALSE(SaveMapFile(path));
  }
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(testsupport::FileTooLargeText())) << messages[0].toStdString();
  EXPECT_EQ(messages[0].count(path), 1);
  EXPECT_EQ(testsupport::ReadWholeFile(path), kept);

  // A grid without bounds cannot be saved.
  TerrainState().ElevationGrid.Resize(0, 0);
  EXPECT_FALSE(SaveMapFile(path));
  EXPECT_EQ(testsupport::ReadWholeFile(path), kept);
}

TEST_F(TerrainTest, FillGridNoData) {
  TerrainState().ElevationGrid.Resize(3, 2);
  EXPECT_TRUE(FillGridNoData(-500, jobs));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(TerrainState().ElevationGrid.data()[i], -500);
  EXPECT_EQ(core::JobState(), 0);

  TerrainState().ElevationGrid.Resize(0, 0);
  EXPECT_FALSE(FillGridNoData(1, jobs));
}

// A stop seen at a progress point ends the fill with false.
TEST_F(TerrainTest, FillGridNoDataStopsWhenAsked) {
  struct StopUi : core::JobUi {
    int pumps = 0;
    void PumpEvents() override {
      if (++pumps == 3) core::JobState() = 0;
    }
  } ui;
  core::SetJobUi(&ui);
  TerrainState().ElevationGrid.Resize(100, 3);
  EXPECT_FALSE(FillGridNoData(7, jobs));
  core::SetJobUi(nullptr);
  EXPECT_EQ(TerrainState().ElevationGrid.At(0, 0), 7);
  EXPECT_EQ(TerrainState().ElevationGrid.At(99, 2), 0);  // never reached
}

}  // namespace
}  // namespace terrain
