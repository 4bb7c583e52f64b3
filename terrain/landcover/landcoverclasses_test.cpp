#include "terrain/landcover/landcoverclasses.h"

#include <QDir>
#include <QFile>

#include <thread>
#include <vector>

#include "core/texts.h"
#include "terrain/terraintestsupport.h"
#include "testsupport/addedpeak.h"
#include "testsupport/testsupport.h"

namespace terrain {
namespace {

using testing::TerrainTest;
using testing::WriteBytes;
using testsupport::AddedPeakMiB;

TEST_F(TerrainTest, LandCoverColorsAndNames) {
  EXPECT_EQ(GetLandCoverColor(13), 0xFFFF00u);  // (0, 255, 255), red in the low byte
  EXPECT_EQ(GetLandCoverColor(0), 0u | (30u << 8) | (70u << 16));
  EXPECT_EQ(GetLandCoverColor(15), 0xFFFFFFu);
  EXPECT_EQ(GetLandCoverColor(255), 0xFFFFFFu);
  const auto& names = LandCoverTable().LandCoverNames;
  EXPECT_EQ(names[0], QString::fromUtf8("آب"));
  EXPECT_TRUE(names[13].endsWith(QStringLiteral(" LO")));
  EXPECT_EQ(names[14], names[13].chopped(3) + QStringLiteral(" HI"));
  EXPECT_TRUE(names[15].isEmpty());
  EXPECT_TRUE(UseWhiteTextOn(0xA0A0A0));   // (160, 160, 160)
  EXPECT_FALSE(UseWhiteTextOn(0x0000A1));  // (161, 0, 0)
}

TEST_F(TerrainTest, LandCoverHeightDefaultsAndClamp) {
  EXPECT_FLOAT_EQ(GetLandCoverHeight(14), 30);  // first call, no file
  EXPECT_FLOAT_EQ(GetLandCoverHeight(15), 0);
  EXPECT_FLOAT_EQ(GetLandCoverHeight(200), 0);  // clamped to 15
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterDensities[14], 2);
  LandCoverTable().ClutterHeights[3] = 99;
  LandCoverTable().LandHeightExtras.M = 4;
  EXPECT_FLOAT_EQ(GetLandCoverHeight(-1), 0);  // restores defaults, returns water
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[3], 15);
  EXPECT_EQ(LandCoverTable().LandHeightExtras.M, 0);
}

TEST_F(TerrainTest, AnUnfilledTableIsFilledOnceWhenWorkersAskFirst) {
  // Study workers build profiles through GetLandCoverHeight; the first of
  // them may find the table unfilled (scripts/sanitize.sh tsan reported the
  // fill racing with the other workers' reads).
  ResetLandCoverTable();
  std::vector<float> heights(8);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < heights.size(); ++i)
    workers.emplace_back([&heights, i] { heights[i] = GetLandCoverHeight(int16_t(1 + i % 2)); });
  for (std::thread& w : workers) w.join();
  for (size_t i = 0; i < heights.size(); ++i) EXPECT_FLOAT_EQ(heights[i], i % 2 ? 25 : 15) << i;
}

TEST_F(TerrainTest, LandHeightFileReading) {
  const QString path = Path("landheight.dat");
  TerrainState().LandHeightFile = path;
  // Lines: both parts, height only, density only, letters, then class 4 and
  // the sixteenth line.
  ASSERT_TRUE(WriteBytes(path, "1.5, 20\r\n12\r\n, 40\r\nabc, def\r\n150, 800\r\n"));
  GetLandCoverHeight(-2);
  const auto& t = LandCoverTable();
  EXPECT_DOUBLE_EQ(t.ClutterHeights[0], 1.5);
  EXPECT_DOUBLE_EQ(t.ClutterDensities[0], 0.2);
  EXPECT_DOUBLE_EQ(t.ClutterHeights[1], 12);
  EXPECT_DOUBLE_EQ(t.ClutterDensities[1], 1);   // kept
  EXPECT_DOUBLE_EQ(t.ClutterHeights[2], 25);    // kept
  EXPECT_DOUBLE_EQ(t.ClutterDensities[2], 0.4);
  EXPECT_DOUBLE_EQ(t.ClutterHeights[3], 0);
  EXPECT_DOUBLE_EQ(t.ClutterDensities[3], 0);
  EXPECT_DOUBLE_EQ(t.ClutterHeights[4], 150);   // no limit on reading
  EXPECT_DOUBLE_EQ(t.ClutterDensities[4], 8);
  EXPECT_DOUBLE_EQ(t.ClutterHeights[5], 15);    // the file ended: defaults
  EXPECT_DOUBLE_EQ(t.ClutterHeights[14], 30);

  QByteArray full;
  for (int i = 0; i < 15; ++i) full += "1,1\r\n";
  ASSERT_TRUE(WriteBytes(path, full + "3, 7, -1, 2.5\r\n"));
  GetLandCoverHeight(-2);
  EXPECT_EQ(t.LandHeightExtras.M, 3);
  EXPECT_DOUBLE_EQ(t.LandHeightExtras.K, 5);
  EXPECT_DOUBLE_EQ(t.LandHeightExtras.X, 0);
  EXPECT_DOUBLE_EQ(t.LandHeightExtras.Y, 2.5);
  ASSERT_TRUE(WriteBytes(path, full + "3\r\n"));
  GetLandCoverHeight(-2);
  EXPECT_EQ(t.LandHeightExtras.M, 3);
  EXPECT_DOUBLE_EQ(t.LandHeightExtras.K, 0);

  // A file whose name does not end in "dat" is not read.
  const QString other = Path("landheight.txt");
  ASSERT_TRUE(WriteBytes(other, "9,9\r\n"));
  TerrainState().LandHeightFile = other;
  EXPECT_FLOAT_EQ(GetLandCoverHeight(-2), 0);
}

// A land-height file an old Mac editor saved (lone CRs as line ends, no LF
// at all) gives the heights, densities and last line it gives with CR LF or
// LF; read as one line, class 0 took the file's first number and a density
// run together from the rest, and every other class kept its default.
TEST_F(TerrainTest, LandHeightFileWithEveryFormOfLineEnd) {
  const QString path = Path("landheight.dat");
  TerrainState().LandHeightFile = path;
  QByteArray text;
  for (int i = 0; i < 15; ++i) text += QByteArray::number(i + 2) + ", " + QByteArray::number(10 * i) + "\r\n";
  text += "3, 2, 1, 2.5\r\n";
  const auto& t = LandCoverTable();
  for (const char* ending : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(QByteArray(ending).toHex().toStdString());
    ASSERT_TRUE(WriteBytes(path, QByteArray(text).replace("\r\n", ending)));
    GetLandCoverHeight(-2);
    EXPECT_DOUBLE_EQ(t.ClutterHeights[0], 2);
    EXPECT_DOUBLE_EQ(t.ClutterDensities[0], 0);
    EXPECT_DOUBLE_EQ(t.ClutterHeights[14], 16);
    EXPECT_DOUBLE_EQ(t.ClutterDensities[14], 1.4);
    EXPECT_EQ(t.LandHeightExtras.M, 3);
    EXPECT_DOUBLE_EQ(t.LandHeightExtras.Y, 2.5);
  }
}

// Start-up read the land-height file the settings name as written: a row
// with a typo ("l5" for 15) became 0 m in silence, so every study of the
// run went without that class's clutter. Such a file is refused as the data
// options refuse it: one message naming the file and the line, the built-in
// heights, and no file held for a later reload (a batch record's) to read.
// A sound file is read, and nothing is said.
TEST_F(TerrainTest, StartUpRefusesALandHeightFileWithARowOfNoNumberNamingIt) {
  const QString path = Path("landheight.dat");
  QByteArray rows;
  for (int i = 0; i < 15; ++i) rows += i == 2 ? "l5, 60\r\n" : "7, 50\r\n";
  ASSERT_TRUE(WriteBytes(path, rows));
  TerrainState().LandHeightFile = path;
  LoadLandHeightsAtStart();
  EXPECT_FLOAT_EQ(GetLandCoverHeight(2), 25);  // the built-in height, not 0
  EXPECT_FLOAT_EQ(GetLandCoverHeight(1), 15);  // nothing of the file taken
  EXPECT_TRUE(TerrainState().LandHeightFile.isEmpty());
  GetLandCoverHeight(-2);                       // a later reload reads no file
  EXPECT_FLOAT_EQ(GetLandCoverHeight(2), 25);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].count(QDir::toNativeSeparators(path)), 1) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral("3: l5, 60"))) << messages[0].toStdString();

  messages.clear();
  ASSERT_TRUE(WriteBytes(path, QByteArray(rows).replace("l5", "15")));
  TerrainState().LandHeightFile = path;
  LoadLandHeightsAtStart();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(TerrainState().LandHeightFile, path);
  EXPECT_FLOAT_EQ(GetLandCoverHeight(2), 15);
  EXPECT_FLOAT_EQ(GetLandCoverHeight(1), 7);
}

// A land-height file with one endless line (128 MiB of zeros with no line
// end) is read a bounded line at a time, and the lines after it are read as
// before; read whole, that line was held as bytes and again as text (384 MiB,
// and a file of 2 GB held the program for minutes).
TEST_F(TerrainTest, AnEndlessLineOfALandHeightFileIsNotHeldWhole) {
  const QString path = Path("landheight.dat");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_GT(f.write("1.5, 20\r\n"), 0);
    ASSERT_TRUE(f.resize(f.size() + (qint64(128) << 20)));
    ASSERT_TRUE(f.seek(f.size()));
    ASSERT_GT(f.write("\r\n7, 30\r\n"), 0);
  }
  TerrainState().LandHeightFile = path;
  const int64_t reading = AddedPeakMiB([] {
    GetLandCoverHeight(-2);
    const auto& t = LandCoverTable();
    return t.ClutterHeights[0] == 1.5 && t.ClutterHeights[1] == 0 && t.ClutterHeights[2] == 7 &&
           t.ClutterDensities[2] == 0.3 && t.ClutterHeights[3] == 15;  // the file ended: a default
  });
  EXPECT_GE(reading, 0);
  EXPECT_LT(reading, 64);
  const int64_t checking = AddedPeakMiB([&path] {
    const QStringList faults = LandHeightFileFaults(path);
    return faults.size() == 1 && faults[0].startsWith(QStringLiteral("2: "));
  });
  EXPECT_GE(checking, 0);
  EXPECT_LT(checking, 64);
}

TEST_F(TerrainTest, LandHeightFileSaving) {
  std::array<LandHeightRow, 15> rows;
  GetLandCoverHeight(-1);
  for (int i = 0; i < 15; ++i)
    rows[i] = {LandCoverTable().ClutterHeights[i], LandCoverTable().ClutterDensities[i] * 100};
  const QByteArray defaults = FormatLandHeightFile(rows, LandHeightExtrasRecord{});
  EXPECT_EQ(defaults,
            " 0, 0\r\n 15, 100\r\n 25, 60\r\n 15, 100\r\n 15, 60\r\n 15, 70\r\n 10, 70\r\n 5, 10\r\n 1, 10\r\n"
            " 1, 10\r\n 1, 5\r\n 1, 0\r\n 0, 0\r\n 10, 100\r\n 30, 200\r\n0, 0, 0, 0\r\n");
  rows[1] = {150, 800};   // clamped on saving to 100 m and 500 %
  rows[2] = {0.5, 12.5};  // 12.5 % rounds to the even 12
  LandHeightExtrasRecord extras{3, 0.5, 5, 2.5};
  const QByteArray text = FormatLandHeightFile(rows, extras);
  EXPECT_TRUE(text.contains("\r\n 100, 500\r\n .5, 12\r\n"));
  EXPECT_TRUE(text.endsWith("3, .5, 5, 2.5\r\n"));

  // The saved file reads back as saved.
  const QString path = Path("mine.dat");
  QString error;
  ASSERT_TRUE(SaveLandHeightFile(path, rows, extras, &error));
  TerrainState().LandHeightFile = path;
  GetLandCoverHeight(-2);
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterHeights[1], 100);
  EXPECT_DOUBLE_EQ(LandCoverTable().ClutterDensities[2], 0.12);
  EXPECT_EQ(LandCoverTable().LandHeightExtras.M, 3);

  // A failing save says so and leaves the old file.
  const QString blocked = Path("blocked.dat");
  ASSERT_TRUE(QDir().mkpath(blocked));
  EXPECT_FALSE(SaveLandHeightFile(blocked, rows, extras, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(testsupport::ReadWholeFile(path), text);
}

}  // namespace
}  // namespace terrain
