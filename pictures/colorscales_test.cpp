#include "pictures/colorscales.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "testsupport/fifo.h"

namespace pictures {
namespace {

class ColorScalesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetColorScales();
    core::ResetProgramSettings();
    ASSERT_TRUE(dir.isValid());
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  static ColorFileContents Sample() {
    ColorFileContents c;
    c.mode = 1;
    c.classed = 1;
    for (int i = 0; i < 11; ++i) c.thresholds[size_t(i)] = int16_t(-100 + 250 * i);
    for (int i = 0; i < 12; ++i) c.colors[size_t(i)] = Rgb(uint32_t(i * 20), uint32_t(255 - i), uint32_t(i));
    return c;
  }
  QTemporaryDir dir;
};

TEST_F(ColorScalesTest, RelativeThresholdsRoundHalvesToEven) {
  std::array<int16_t, 11> t{};
  ASSERT_TRUE(RelativeThresholds(0, 1000, t));
  EXPECT_EQ(t, (std::array<int16_t, 11>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
  ASSERT_TRUE(RelativeThresholds(0, 5, t));
  EXPECT_EQ(t, (std::array<int16_t, 11>{0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5}));
  const auto before = t;
  EXPECT_FALSE(RelativeThresholds(7, 7, t));
  EXPECT_FALSE(RelativeThresholds(8, 7, t));
  EXPECT_EQ(t, before);
}

TEST_F(ColorScalesTest, WrittenFileReadsBackAndLine27IsIgnored) {
  const ColorFileContents c = Sample();
  QByteArray bytes = EncodeColorFile(c, 3);
  EXPECT_TRUE(bytes.startsWith("Color File\r\n1\r\n1\r\n-100\r\n"));
  EXPECT_TRUE(bytes.contains("\r\n00FF00\r\n"));  // colour 0: red 0, green 255, blue 0, six digits
  const QString path = Write("scale.dat", bytes);
  ASSERT_TRUE(LoadColorFile(path, 0));
  EXPECT_EQ(ColorScales().ColorScaleMode, 1);
  EXPECT_EQ(ColorScales().ColorScaleClassed, 1);
  EXPECT_EQ(ColorScales().ElevationThresholds, c.thresholds);
  EXPECT_EQ(ColorScales().ElevationColors, c.colors);
  EXPECT_EQ(core::ProgramSettings().ColorFile, path);
}

// A scale an old Mac editor saved (lone CRs as line ends, no LF at all) reads
// as it does with CR LF or LF; read as one line, it was refused as no colour
// scale file.
TEST_F(ColorScalesTest, EveryFormOfLineEndReadsTheSameScale) {
  const ColorFileContents c = Sample();
  for (const char* ending : {"\r\n", "\n", "\r"}) {
    ColorFileContents read;
    QString error;
    ASSERT_TRUE(ParseColorFile(EncodeColorFile(c, 3).replace("\r\n", ending), QStringLiteral("scale.dat"), &read, &error))
        << QByteArray(ending).toHex().toStdString() << " " << error.toStdString();
    EXPECT_EQ(read.mode, c.mode);
    EXPECT_EQ(read.thresholds, c.thresholds);
    EXPECT_EQ(read.colors, c.colors);
  }
}

TEST_F(ColorScalesTest, SignalKindChangesOnlyTheSignalColoursAndItsPath) {
  const QString path = Write("signal.dat", EncodeColorFile(Sample(), 0));
  ColorScales().ColorScaleMode = 0;
  ColorScales().ElevationThresholds.fill(5);
  ASSERT_TRUE(LoadColorFile(path, 1));
  EXPECT_EQ(ColorScales().ColorScaleMode, 0);
  EXPECT_EQ(ColorScales().ElevationThresholds[3], 5);
  EXPECT_EQ(core::ProgramSettings().SignalColors[2], (core::RgbColor{40, 253, 2}));
  EXPECT_EQ(core::ProgramSettings().ColorFile2, path);
  EXPECT_TRUE(core::ProgramSettings().ColorFile.isEmpty());
}

TEST_F(ColorScalesTest, AFailedLoadChangesNothingButTheModeOfKindZero) {
  QByteArray truncated = EncodeColorFile(Sample(), 1);
  truncated.truncate(truncated.indexOf("\r\n", 60));
  QByteArray outOfRange = EncodeColorFile(Sample(), 1);
  outOfRange.replace("\r\n-100\r\n", "\r\n40000\r\n");
  const std::pair<const char*, QByteArray> bad[] = {
      {"wrong header", QByteArray("Colour File\r\n") + EncodeColorFile(Sample(), 1).mid(12)},
      {"too few lines", truncated},
      {"threshold beyond 16 bits", outOfRange},
  };
  for (const auto& [what, bytes] : bad) {
    ResetColorScales();
    ColorScales().ElevationColors.fill(9);
    ColorScales().ColorScaleClassed = 4;
    const QString path = Write("bad.dat", bytes);
    QString error;
    EXPECT_FALSE(LoadColorFile(path, 0, &error)) << what;
    EXPECT_TRUE(error.contains(path)) << what << ": " << error.toStdString();
    EXPECT_EQ(ColorScales().ColorScaleMode, -1) << what;
    EXPECT_EQ(ColorScales().ColorScaleClassed, 4) << what;
    EXPECT_EQ(ColorScales().ElevationColors[0], 9u) << what;
    EXPECT_TRUE(core::ProgramSettings().ColorFile.isEmpty()) << what;
  }
  EXPECT_FALSE(LoadColorFile(dir.filePath("missing.dat"), 0));
}

// A file that holds more than its size said (one growing while read; a
// system file that says 0 bytes and gives megabytes): read no further than
// the bound and refused as too long, where it was read to its end.
TEST_F(ColorScalesTest, AFileLongerThanItsSizeSaidIsReadNoFurtherThanTheBound) {
  const QString path = QStringLiteral("/proc/kallsyms");  // says 0 bytes, holds megabytes
  QFile probe(path);
  if (!probe.open(QIODevice::ReadOnly) || probe.size() != 0 || probe.read(70000).size() <= 65536)
    GTEST_SKIP() << "no system file here that holds more than its size says";
  QString error;
  EXPECT_FALSE(LoadColorFile(path, 0, &error));
  // "%1: the colour file is larger than it may be" as the reader says it
  const QString tooLong = core::ResolveText(
      "00250031003A002006280631062706CC002006CC06A900200641062706CC064400200645064206CC0627063300200631064606AF00200628"
      "06CC06340020062706320020062D062F0020062806440646062F002006270633062A");
  EXPECT_EQ(error, tooLong.arg(path));
}

// A colour file name held by a folder, a pipe or a device: the message says it
// is no regular file, where it said only that the file could not be opened.
TEST_F(ColorScalesTest, AColourFileThatIsNoRegularFileIsSaidSo) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dat"));
  ASSERT_TRUE(testsupport::MakePipe(dir.filePath("pipe.dat")));
  for (const QString& path : {dir.filePath("folder.dat"), dir.filePath("pipe.dat"), QStringLiteral("/dev/zero")}) {
    QString error;
    EXPECT_FALSE(LoadColorFile(path, 0, &error));
    EXPECT_TRUE(error.contains(path + QStringLiteral(": ") + core::NotARegularFileText())) << error.toStdString();
  }
}

TEST_F(ColorScalesTest, FirstRebuildFallsBackToTheDefaultRampAndARelativeScale) {
  core::ProgramSettings().ColorFile = dir.filePath("colors.dat");  // missing
  RebuildColorThresholds(0, 1000);
  EXPECT_EQ(ColorScales().ColorScaleMode, 0);
  EXPECT_EQ(ColorScales().ElevationColors[0], Rgb(90, 150, 205));
  EXPECT_EQ(ColorScales().ElevationColors[1], Rgb(100, 100, 255));
  EXPECT_EQ(ColorScales().ElevationColors[4], Rgb(100, 255, 192));
  EXPECT_EQ(ColorScales().ElevationColors[7], Rgb(192, 255, 100));
  EXPECT_EQ(ColorScales().ElevationColors[10], Rgb(255, 100, 100));
  EXPECT_EQ(ColorScales().ElevationColors[11], Rgb(255, 255, 255));
  EXPECT_EQ(ColorScales().ElevationThresholds[10], 1000);
}

TEST_F(ColorScalesTest, AbsoluteScaleKeepsTheFileThresholdsAndBlackColour10ReadsAgain) {
  ColorFileContents c = Sample();
  core::ProgramSettings().ColorFile = Write("colors.dat", EncodeColorFile(c, 1));
  RebuildColorThresholds(0, 5);
  EXPECT_EQ(ColorScales().ElevationThresholds, c.thresholds);

  c.colors[10] = 0;  // black colour 10 leaves the table counted as unfilled
  c.mode = 0;
  Write("colors.dat", EncodeColorFile(c, 1));
  ResetColorScales();
  RebuildColorThresholds(0, 5);
  EXPECT_EQ(ColorScales().ElevationColors[10], 0u);
  c.colors[10] = Rgb(1, 2, 3);
  Write("colors.dat", EncodeColorFile(c, 1));
  RebuildColorThresholds(0, 1000);
  EXPECT_EQ(ColorScales().ElevationColors[10], Rgb(1, 2, 3));  // read again
  EXPECT_EQ(ColorScales().ElevationThresholds[1], 100);         // relative now
}

TEST_F(ColorScalesTest, StartupSignalColoursStayTheDefaultsWithoutAFile) {
  core::ProgramSettings().ColorFile2 = dir.filePath("none.dat");
  core::ProgramSettings().SignalColors = core::DefaultSignalColors();
  LoadSignalColorFile();
  EXPECT_EQ(core::ProgramSettings().SignalColors[0], (core::RgbColor{255, 255, 255}));
  EXPECT_EQ(core::ProgramSettings().SignalColors[11], (core::RgbColor{255, 50, 90}));
  core::ProgramSettings().ColorFile2 = Write("signal.dat", EncodeColorFile(Sample(), 0));
  LoadSignalColorFile();
  EXPECT_EQ(core::ProgramSettings().SignalColors[0], (core::RgbColor{0, 255, 0}));
}

}  // namespace
}  // namespace pictures
