#include "imagery/adrg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/paths.h"
#include "imagery/fakemergetarget.h"
#include "testsupport/testsupport.h"

namespace imagery {
namespace {

using testing::FakeMergeTarget;

// The chart set of testdata/adrg, written by a common GIS tool from a
// 256 x 128 pattern (two tiles, 0.001 degrees a pixel, top-left corner at
// 9 E, 47.6 N); the tool's own reading of the set gives the pattern back.
const QString kSet = QStringLiteral(ZV_TESTDATA_DIR "/adrg");

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class AdrgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    core::ResetJobControl();
    oldSink_ = core::SetMessageSink([this](const QString& text, int32_t) {
      messages << text;
      return 1;
    });
  }
  void TearDown() override {
    core::SetMessageSink(oldSink_);
    core::ResetJobControl();
  }
  // A copy of the set under `folder` whose general information file is
  // changed by `patch` (offsets from the GIN01 record's identifier).
  QString PatchedSet(const char* folder, const std::function<void(QByteArray&, qsizetype)>& patch) {
    const QString root = dir_.filePath(QLatin1String(folder));
    Write(root + QStringLiteral("/transh01.thf"), ReadAll(kSet + QStringLiteral("/TRANSH01.THF")));
    Write(root + QStringLiteral("/PATTRN01/PATTRN01.IMG"), ReadAll(kSet + QStringLiteral("/PATTRN01/PATTRN01.IMG")));
    QByteArray gen = ReadAll(kSet + QStringLiteral("/PATTRN01/PATTRN01.GEN"));
    patch(gen, gen.indexOf("\x1eGIN01") + 1);
    Write(root + QStringLiteral("/PATTRN01/pattrn01.gen"), gen);
    return root;
  }
  // As PatchedSet, with each tile of the image one flat colour (0xRRGGBB), so
  // the merge's resampling keeps it.
  QString FlatSet(const char* folder, uint32_t first, uint32_t second,
                  const std::function<void(QByteArray&, qsizetype)>& patch = [](QByteArray&, qsizetype) {}) {
    const QString root = PatchedSet(folder, patch);
    const QString imagePath = root + QStringLiteral("/PATTRN01/PATTRN01.IMG");
    QByteArray image = ReadAll(imagePath);
    constexpr qsizetype kPlane = 128 * 128;
    const qsizetype start = image.size() - 1 - 6 * kPlane;  // two tiles, then a field terminator
    const uint32_t colours[2] = {first, second};
    for (int t = 0; t < 2; ++t)
      for (int plane = 0; plane < 3; ++plane)
        image.replace(start + (3 * t + plane) * kPlane, kPlane,
                      QByteArray(kPlane, char((colours[t] >> (16 - 8 * plane)) & 0xFF)));
    Write(imagePath, image);
    return root;
  }
  QTemporaryDir dir_;
  QStringList messages;
  core::MessageSink oldSink_;
  testing::MergeSink sink_;
};

TEST(AdrgAngle, SignDegreesMinutesAndSeconds) {
  double d = 0;
  ASSERT_TRUE(ParseAdrgAngle("-0753000.00", 3, d));
  EXPECT_DOUBLE_EQ(d, -75.5);
  ASSERT_TRUE(ParseAdrgAngle("+453036.00", 2, d));
  EXPECT_NEAR(d, 45.51, 1e-12);
  EXPECT_FALSE(ParseAdrgAngle("+45x036.00", 2, d));
  EXPECT_FALSE(ParseAdrgAngle("+4530", 2, d));
}

TEST_F(AdrgTest, TheHeaderOfAToolWrittenSet) {
  const QString image = ReadAdrgHeader(kSet);
  EXPECT_TRUE(image.endsWith(QStringLiteral("/PATTRN01/PATTRN01.IMG"))) << image.toStdString();
  const AdrgSetHeaderRecord& h = AdrgSetHeader();
  EXPECT_DOUBLE_EQ(h.Arv360, 1000);  // 0.001 degrees a pixel
  EXPECT_DOUBLE_EQ(h.Brv360, 1000);
  EXPECT_FLOAT_EQ(h.OriginLon, 9.0f);
  EXPECT_FLOAT_EQ(h.OriginLat, 47.6f);
  EXPECT_EQ(h.TileRows, 1);
  EXPECT_EQ(h.TileColumns, 2);
  EXPECT_EQ(h.AdrgTileMap, (std::vector<int16_t>{1, 2}));
  // A one-letter folder (a drive letter elsewhere) names no folder here.
  EXPECT_TRUE(ReadAdrgHeader(QStringLiteral("C")).isEmpty());
}

TEST_F(AdrgTest, TilesInOrderWithoutAMapAndSkippedEntries) {
  // Flag "N" with 3 x 4 tiles: row 2, column 1 is tile 10.
  ASSERT_FALSE(ReadAdrgHeader(PatchedSet("n", [](QByteArray& g, qsizetype r) {
                 g.replace(r + 262, 6, "003004");
                 g[r + 297] = 'N';
               })).isEmpty());
  EXPECT_EQ(AdrgSetHeader().Tile(2, 1), 10);
  EXPECT_EQ(AdrgSetHeader().Tile(3, 0), 0);  // beyond the rows
  // An entry 00000 holds no tile; the angles of the other hemispheres.
  ASSERT_FALSE(ReadAdrgHeader(PatchedSet("zero", [](QByteArray& g, qsizetype r) {
                 g.replace(g.indexOf("0000100002", r), 10, "0000000002");
                 g.replace(r + 152, 21, "-0753000.00+453036.00");
               })).isEmpty());
  EXPECT_EQ(AdrgSetHeader().AdrgTileMap, (std::vector<int16_t>{0, 2}));
  EXPECT_FLOAT_EQ(AdrgSetHeader().OriginLon, -75.5f);
  EXPECT_FLOAT_EQ(AdrgSetHeader().OriginLat, 45.51f);
}

TEST_F(AdrgTest, HeadersThatCannotBeReadGiveNoSet) {
  struct Case {
    const char* what;
    std::function<void(QByteArray&, qsizetype)> patch;
  } cases[] = {
      {"no GIN01 record", [](QByteArray& g, qsizetype r) { g[r] = 'X'; }},
      {"cut before the image name", [](QByteArray& g, qsizetype r) { g.truncate(r + 290); }},
      {"a zero scale", [](QByteArray& g, qsizetype r) { g.replace(r + 136, 8, "00000000"); }},
      {"an image name leaving the folder", [](QByteArray& g, qsizetype r) { g.replace(r + 285, 12, "../../x.img "); }},
      {"a zero byte before the record", [](QByteArray& g, qsizetype r) { g[r - 10] = '\0'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(ReadAdrgHeader(PatchedSet(c.what, c.patch)).isEmpty());
  }
  // Cut inside the tile map: the image is named, the entries not read hold no tile.
  ASSERT_FALSE(ReadAdrgHeader(PatchedSet("cut map", [](QByteArray& g, qsizetype r) {
                 g.truncate(g.indexOf("0000100002", r) + 7);
               })).isEmpty());
  EXPECT_EQ(AdrgSetHeader().AdrgTileMap, (std::vector<int16_t>{1, 0}));
}

class AdrgMergeTest : public AdrgTest {
 protected:
  void SetUp() override {
    AdrgTest::SetUp();
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  }
};

constexpr uint32_t kA = 0xC81E5A, kB = 0x14A0F0, kC = 0x00FF00, kD = 0xFF00FF, kWhite = 0xFFFFFF;

TEST_F(AdrgMergeTest, TheChartLandsOnItsPlaceAndTheRestOfTheBoxStaysWhite) {
  // The picture spans the chart (9 to 9.256 E) and more to the east, where
  // the chart ends: the rest of the box is pasted white.
  FakeMergeTarget target(320, 128, 9.0f, 47.6f, 9.32f, 47.472f, 0x000000);
  LoadAdrgMap(0, target, FlatSet("flat", kA, kB), 1, 1, sink_);
  ASSERT_EQ(target.asked, QStringList{QStringLiteral("ADRG")});
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(sink_.messages.empty());
  const auto at = [&](int x, int y) { return target.committed.At(x + 1, y + 1) & 0xFFFFFF; };
  EXPECT_EQ(at(60, 60), kA);
  EXPECT_EQ(at(190, 60), kB);
  EXPECT_EQ(at(300, 60), kWhite);
}

TEST_F(AdrgMergeTest, ChartPixelsLandOnThePicturePixelsAtTheirCentres) {
  // A white chart with a black meridian in image column 100 and a black
  // parallel in image row 50 (0.001 degrees a pixel from 9 E, 47.6 N, pixel
  // j covering 9 + 0.001 j to 9 + 0.001 (j + 1)). The picture has the
  // chart's pixel size, its pixel (i, k) centred at 9.00025 + 0.001 i E,
  // 47.59975 - 0.001 k N, inside image pixel (i, k). The lines must come out
  // in picture column 100 and row 50, not a pixel to the south-east.
  const QString root = FlatSet("lines", kWhite, kWhite);
  const QString imagePath = root + QStringLiteral("/PATTRN01/PATTRN01.IMG");
  QByteArray image = ReadAll(imagePath);
  constexpr qsizetype kPlane = 128 * 128;
  const qsizetype start = image.size() - 1 - 6 * kPlane;
  for (int plane = 0; plane < 3; ++plane) {
    for (int row = 0; row < 128; ++row) image[start + plane * kPlane + row * 128 + 100] = 0;
    for (int column = 0; column < 128; ++column) image[start + plane * kPlane + 50 * 128 + column] = 0;
  }
  ASSERT_TRUE(Write(imagePath, image));
  constexpr int kW = 200, kH = 100;
  FakeMergeTarget target(kW, kH, 9.00025f, 47.59975f, 9.00025f + 0.001f * (kW - 1), 47.59975f - 0.001f * (kH - 1),
                         0x808080);
  LoadAdrgMap(0, target, root, 1, 1, sink_);
  ASSERT_EQ(target.asked, QStringList{QStringLiteral("ADRG")});
  const auto dark = [&](int x, int y) { return (target.committed.At(x + 1, y + 1) & 0xFF) < 0x80; };
  std::vector<int> columns, rows;
  for (int x = 0; x < kW; ++x)
    if (dark(x, 20)) columns.push_back(x);
  for (int y = 0; y < kH; ++y)
    if (dark(20, y)) rows.push_back(y);
  EXPECT_EQ(columns, std::vector<int>{100});
  EXPECT_EQ(rows, std::vector<int>{50});
}

TEST_F(AdrgMergeTest, SetsInEntriesOfTheFolderTheLaterOverTheEarlier) {
  // Two sets under one folder, the later in name order 0.1 degrees further east.
  FlatSet("charts/a", kA, kB);
  FlatSet("charts/B", kC, kD, [](QByteArray& g, qsizetype r) { g.replace(r + 152, 11, "+0090600.00"); });
  FakeMergeTarget target(357, 128, 9.0f, 47.6f, 9.356f, 47.472f);
  LoadAdrgMap(0, target, dir_.filePath(QStringLiteral("charts")), 1, 1, sink_);
  ASSERT_EQ(target.asked, QStringList{QStringLiteral("ADRG")});
  const auto at = [&](int x, int y) { return target.committed.At(x + 1, y + 1) & 0xFFFFFF; };
  EXPECT_EQ(at(50, 60), kA);   // only the first set
  EXPECT_EQ(at(200, 60), kC);  // the second over the first's second tile
  EXPECT_EQ(at(300, 60), kD);  // only the second
}

// The bar runs forward once over the sets and the paste and is full before
// the job hides it, for one set and for two.
TEST_F(AdrgMergeTest, TheBarRunsForwardOverTheSetsAndThePaste) {
  FlatSet("one/a", kA, kB);
  FlatSet("two/a", kA, kB);
  FlatSet("two/B", kC, kD, [](QByteArray& g, qsizetype r) { g.replace(r + 152, 11, "+0090600.00"); });
  for (const char* folder : {"one", "two"}) {
    FakeMergeTarget target(357, 128, 9.0f, 47.6f, 9.356f, 47.472f);
    testing::BarRecorder bar;
    core::JobControlSink sink;
    LoadAdrgMap(0, target, dir_.filePath(QLatin1String(folder)), 1, 1, sink);
    ASSERT_EQ(target.asked, QStringList{QStringLiteral("ADRG")}) << folder;
    ASSERT_GE(bar.shown.size(), 2u);
    EXPECT_EQ(bar.shown.back(), 0) << folder;  // hidden at the end
    const std::vector<int> drawn(bar.shown.begin(), bar.shown.end() - 1);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end())) << folder << ": " << ::testing::PrintToString(drawn);
    EXPECT_EQ(drawn.back(), 100) << folder;
  }
}

// Sets in folders whose names differ in case alone are drawn in the order
// of their letters (upper case first), the last over the others, whatever
// order the file system lists them in.
TEST_F(AdrgMergeTest, SetsInFoldersNamedAlikeButForCaseAreDrawnInOneOrder) {
  FlatSet("twins/set", kA, kA);
  FlatSet("twins/SET", kB, kB);
  FlatSet("twins/sEt", kC, kC);
  FlatSet("twins/Set", kD, kD);
  FakeMergeTarget target(320, 128, 9.0f, 47.6f, 9.32f, 47.472f);
  LoadAdrgMap(0, target, dir_.filePath(QStringLiteral("twins")), 1, 1, sink_);
  ASSERT_EQ(target.asked, QStringList{QStringLiteral("ADRG")});
  EXPECT_EQ(target.committed.At(51, 61) & 0xFFFFFF, kA);  // set, the last
}

TEST_F(AdrgMergeTest, NoSetIsToldAndAStopPastesNothing) {
  FakeMergeTarget none(64, 64, 9.0f, 47.6f, 9.064f, 47.536f, 0x123456);
  const QString nowhere = dir_.filePath(QStringLiteral("nothing"));
  LoadAdrgMap(0, none, nowhere, 1, 1, sink_);
  // Told through the merge's sink, not the program's message box.
  EXPECT_TRUE(messages.isEmpty());
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_TRUE(sink_.messages[0].endsWith(nowhere));
  EXPECT_TRUE(none.asked.isEmpty());
  EXPECT_EQ(none.committed.At(1, 1), 0x123456u);
  // Ended as a failure, not as completed: the message's first line on the
  // status line.
  EXPECT_TRUE(sink_.stopped);
  ASSERT_FALSE(sink_.statusTexts.empty());
  EXPECT_EQ(sink_.statusTexts.back(), sink_.messages[0].section(QStringLiteral("\r\n"), 0, 0));

  // Stopped after the first tile: nothing pasted, no question.
  sink_.stopAtPump = sink_.pumps + 3;  // the first tile's pump
  FakeMergeTarget stopped(320, 128, 9.0f, 47.6f, 9.32f, 47.472f, 0x123456);
  LoadAdrgMap(0, stopped, FlatSet("stop", kA, kB), 1, 1, sink_);
  EXPECT_TRUE(stopped.asked.isEmpty());
  EXPECT_EQ(stopped.committed.At(60, 60), 0x123456u);
  EXPECT_EQ(stopped.writes, 0);
}

// A chart folder this user may not list is no folder without charts: the
// "ADRG file not found" message adds the folder and why.
TEST_F(AdrgMergeTest, AChartFolderThatCannotBeListedIsSaidSo) {
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                     QFileDevice::ExeOther));
  const QString locked = dir_.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkdir(locked));
  ASSERT_TRUE(QFile::setPermissions(locked, {}));
  FakeMergeTarget target(64, 64, 9.0f, 47.6f, 9.064f, 47.536f, 0x123456);
  {
    testsupport::WithoutAccessRights user;
    if (!user.Holds()) GTEST_SKIP() << "the administrator cannot run as another user here";
    LoadAdrgMap(0, target, locked, 1, 1, sink_);
  }
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_TRUE(sink_.messages[0].contains(QStringLiteral("\r\n") + locked + QStringLiteral("\r\n") + locked +
                                         QStringLiteral(": ") + core::CannotBeOpenedText() + QStringLiteral(" (") +
                                         testsupport::PermissionDeniedText() + QLatin1Char(')')))
      << sink_.messages[0].toStdString();
  EXPECT_EQ(target.committed.At(1, 1), 0x123456u);
}

}  // namespace
}  // namespace imagery
