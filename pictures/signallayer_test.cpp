#include "pictures/signallayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "pictures/ports.h"
#include "pictures/sigfile.h"
#include "pictures/slevel.h"

namespace pictures {
namespace {

const QString kMicro = QString(QChar(0xB5)) + QLatin1Char('V');

SignalLayer Layer(int16_t kind, int16_t pix = 4) {
  SignalLayer l;
  l.DimSig(3, 2, pix);
  l.header.DisplayKind = kind;
  l.header.BaseLevel = -50;
  return l;
}

QString Text(const SignalLayer& l, int32_t x, int32_t y) {
  // S-units on a relative scale of 3 dB a step.
  const SUnitConverter toSUnits = [](float a, float b, float) {
    return pictures::SUnitsForBand(a, b, pictures::SMeterBand{0, 3});
  };
  return SignalText(l.header, l.grid, x, y, kMicro, toSUnits);
}

TEST(SignalLayer, ReadOutTexts) {
  struct Case { const char* name; int16_t kind; int16_t v; float levelOffset; QString expected; };
  const Case cases[] = {
      {"dBm", 1, 123, 0, "-62.3dBm"},
      {"dBm with offset", 1, 0, -10, "-60.0dBm"},
      {"microvolts at -107 dBm", 2, 570, 0, "1.00" + kMicro},
      {"field strength", 3, 0, 0, "-40.0dB" + kMicro + "/m"},  // FieldStrengthOffset 10
      {"S-units: 24 dB over the threshold", 0, -740, -130, "9S-Unit"},
      {"no value 19000", 1, 19000, 0, ""},
      {"below threshold 19999", 1, 19999, 0, ""},
      {"not computed 20000", 1, 20000, 0, ""},
  };
  for (const Case& c : cases) {
    SignalLayer l = Layer(c.kind);
    l.header.LevelOffset = c.levelOffset;
    l.header.FieldStrengthOffset = 10;
    l.grid.At(1, 0) = c.v;
    EXPECT_EQ(Text(l, 5, 0), c.expected) << c.name;
  }
}

// The read-out of an S-unit layer is the program's S-meter reading, on the
// scale the settings give the layer's band: here S9 at 50 microvolts
// (-73 dBm) below 30 MHz, 6 dB an S-unit.
TEST(SignalLayer, CurSigReadsSUnitsOnTheProgramsScale) {
  core::ResetProgramSettings();
  core::ProgramSettings().SU1 = 50;
  core::ProgramSettings().SU2 = 6;
  SignalLayer l = Layer(0);
  l.header.FrequencyMHz = 14;
  l.header.LevelOffset = -23;  // the cell's level: -73 dBm
  EXPECT_EQ(l.CurSig(0, 0), "9S-Unit");
  l.header.LevelOffset = -29;  // one step lower
  EXPECT_EQ(l.CurSig(0, 0), "8S-Unit");
  core::ResetProgramSettings();
}

TEST(SignalLayer, PixelToCellAndOutsidePixels) {
  SignalLayer l = Layer(1);
  l.grid.At(1, 0) = 10;
  l.grid.At(2, 0) = 20;
  EXPECT_EQ(Text(l, 7, 3), "-51.0dBm");  // pix 4: x 7 in column 1
  EXPECT_EQ(Text(l, 8, 3), "-52.0dBm");  // x 8 in column 2
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {16, 0}, {0, 12}}) EXPECT_EQ(Text(l, x, y), "") << x << "," << y;
  l.DimSig(0, 0, 0);
  EXPECT_EQ(Text(l, 0, 0), "");
  SignalGrid g;
  EXPECT_FALSE(l.GetSig(g));
}

TEST(SignalLayer, CurSigChecksTheGridItHoldsNotOnlyTheHeader) {
  SignalLayer l = Layer(1);
  l.header.w = 100;  // a header that claims more than the grid holds
  l.header.h = 100;
  EXPECT_EQ(Text(l, 50, 50), "");
}

TEST(SignalLayer, SetAndGetCopyThroughTheCurrentHeader) {
  SignalGrid g;
  ASSERT_TRUE(g.Redim(4, 3));
  g.At(4, 3) = 77;
  CurrentSignalHeader() = SignalLayerHeader{};
  CurrentSignalHeader().pix = 2;
  CurrentSignalHeader().w = 4;
  CurrentSignalHeader().h = 3;
  SignalLayer l;
  l.SetSig(g);
  CurrentSignalHeader() = SignalLayerHeader{};
  SignalGrid out;
  ASSERT_TRUE(l.GetSig(out));
  EXPECT_EQ(out, g);
  EXPECT_EQ(CurrentSignalHeader().pix, 2);
}

TEST(SignalLayer, DimSigFailureLeavesTheLayerAbsent) {
  SignalLayer l = Layer(1);
  l.DimSig(-1, 5, 4);
  EXPECT_EQ(l.header.pix, 0);
  EXPECT_EQ(l.header.w, -1);
  EXPECT_EQ(l.grid.Columns(), 1);
}

class SigFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
  QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QTemporaryDir dir;
};

TEST_F(SigFileTest, SavedLayerReadsBackCellForCell) {
  SignalLayer l = Layer(2, 5);
  l.header.FrequencyMHz = 150.5f;
  l.header.ValueOffset = -3;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 3; ++i) l.grid.At(i, j) = int16_t(i * 100 - j);
  ASSERT_TRUE(l.SigSavePic(Path("area.sig")));
  EXPECT_EQ(l.header.Magic, kSignalMagic);
  const QByteArray bytes = Read(Path("area.sig"));
  ASSERT_EQ(bytes.size(), 30 + 2 * 4 * 3);
  EXPECT_EQ(bytes.left(2), QByteArray("\x5A\x5A"));
  EXPECT_EQ(bytes.mid(30 + 2, 2), QByteArray("\x64\x00", 2));  // cell (1, 0) = 100, column fastest

  SignalLayer back;
  ASSERT_TRUE(back.SigLoadPic(Path("area.sig")));
  EXPECT_EQ(back.header, l.header);
  EXPECT_EQ(back.grid, l.grid);
}

// A picture opened from a file may be up to 65535 pixels wide or high, so a
// combined study's grid kept at one pixel a cell can hold more than 12000
// columns or rows; the file written for it reads back. A header claiming
// more cells than the largest picture has pixels is still refused before
// anything is read.
TEST_F(SigFileTest, TheLayerOfAPictureWiderOrHigherThan12000PixelsReadsBack) {
  for (auto [w, h] : {std::pair<int16_t, int16_t>{12500, 1}, {1, 30000}, {32767, 2}}) {
    SignalLayer l;
    l.DimSig(w, h, 1);
    l.header.DisplayKind = 1;
    l.grid.At(w, h) = 123;
    ASSERT_TRUE(l.SigSavePic(Path("wide.sig"))) << w << " x " << h;
    SignalLayer back;
    QString error;
    ASSERT_TRUE(back.SigLoadPic(Path("wide.sig"), &error)) << w << " x " << h << ": " << error.toStdString();
    EXPECT_EQ(back.header, l.header);
    EXPECT_EQ(back.grid.At(w, h), 123);
  }
  QByteArray header = Read(Path("wide.sig")).left(30);
  header[24] = header[26] = char(0xFF);  // 32767 x 32767 bounds: more cells than any picture has pixels
  header[25] = header[27] = 0x7F;
  Write(Path("huge.sig"), header);
  SignalLayer l = Layer(1);
  QString error;
  EXPECT_FALSE(l.SigLoadPic(Path("huge.sig"), &error));
  EXPECT_TRUE(error.contains("huge.sig"));
}

// The combined coverage lays its grid over the whole picture, R(width / pix)
// cells across and R(height / pix) down (halves to even): a layer fits the
// pictures that rule gives its bounds for, and no other.
TEST(SignalLayerFitsPicture, TheGridOfTheWholePictureInWholeCells) {
  struct Case {
    int32_t width, height;
    int16_t w, h, pix;
    bool fits;
  } const cases[] = {
      {40, 30, 9, 7, 4, true},      // 7.5 rows of cells round to 8
      {40, 34, 9, 7, 4, true},      // 8.5 to 8
      {41, 30, 9, 7, 4, true},      // 10.25 columns to 10
      {40, 35, 9, 7, 4, false},     // 8.75 rows to 9
      {40, 26, 9, 7, 4, false},     // 6.5 to 6
      {1000, 800, 49, 39, 20, true},
      {800, 1000, 49, 39, 20, false},  // the picture turned
      {8, 6, 9, 7, 4, false},
      {40, 30, 9, 7, 0, false},     // no cell size
  };
  for (const Case& c : cases) {
    SignalLayerHeader header;
    header.w = c.w, header.h = c.h, header.pix = c.pix;
    EXPECT_EQ(SignalLayerFitsPicture(header, c.width, c.height), c.fits)
        << c.width << " x " << c.height << ", " << c.w << " x " << c.h << " of " << c.pix;
  }
}

// The message names both files as they are spelt: a "%2" in a folder's name
// is part of the name, not a place for the grid's figures.
TEST(SignalLayerMisfitMessage, NamesBothFilesAsSpelt) {
  SignalLayerHeader header;
  header.w = 9, header.h = 7, header.pix = 4;
  const QString message =
      SignalLayerMisfitMessage("/tmp/100%2 done/a.sig", header, "/tmp/100%2 done/a.png", 8, 6);
  EXPECT_TRUE(message.contains("/tmp/100%2 done/a.sig")) << message.toStdString();
  EXPECT_TRUE(message.contains("/tmp/100%2 done/a.png")) << message.toStdString();
  for (const char* figure : {"10", "8", "4", "6"}) EXPECT_TRUE(message.contains(figure)) << figure;
}

TEST_F(SigFileTest, NoLayerWritesNothingAndRemovesAnOldFile) {
  SignalLayer l = Layer(1);
  ASSERT_TRUE(l.SigSavePic(Path("a.sig")));
  for (auto [w, h, pix] : {std::array<int16_t, 3>{0, 2, 4}, {3, 0, 4}, {3, 2, 0}}) {
    l.DimSig(w, h, pix);
    EXPECT_FALSE(l.SigSavePic(Path("a.sig")));
    EXPECT_FALSE(QFile::exists(Path("a.sig"))) << w << " " << h << " " << pix;
    SignalLayer good = Layer(1);
    ASSERT_TRUE(good.SigSavePic(Path("a.sig")));
  }
}

TEST_F(SigFileTest, ABadFileLeavesHeaderAndGridAsTheyWere) {
  SignalLayer good = Layer(1);
  good.grid.At(3, 2) = 5;
  ASSERT_TRUE(good.SigSavePic(Path("good.sig")));
  const QByteArray valid = Read(Path("good.sig"));
  QByteArray wrongMagic = valid;
  wrongMagic[0] = 0x5B;
  QByteArray hugeW = valid;
  hugeW[24] = char(0xFF);
  hugeW[25] = 0x7F;
  QByteArray negativePix = valid;
  negativePix[28] = char(0xFF);
  negativePix[29] = char(0xFF);
  const std::pair<const char*, QByteArray> bad[] = {
      {"wrong magic", wrongMagic},
      {"truncated grid", valid.left(valid.size() - 1)},
      {"one value too many", valid + QByteArray(2, 0)},
      {"header only", valid.left(30)},
      {"shorter than the header", valid.left(12)},
      {"w beyond the bound", hugeW},
      {"negative pix", negativePix},
  };
  for (const auto& [what, bytes] : bad) {
    Write(Path("bad.sig"), bytes);
    SignalLayer l = Layer(3, 7);
    l.grid.At(2, 2) = 99;
    const SignalLayer before = l;
    QString error;
    EXPECT_FALSE(l.SigLoadPic(Path("bad.sig"), &error)) << what;
    EXPECT_TRUE(error.contains("bad.sig")) << what;
    EXPECT_EQ(l.header, before.header) << what;
    EXPECT_EQ(l.grid, before.grid) << what;
  }
  SignalLayer l = Layer(3, 7);
  QString error;
  EXPECT_FALSE(l.SigLoadPic(Path("missing.sig"), &error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(l.header.pix, 7);
}

}  // namespace
}  // namespace pictures
