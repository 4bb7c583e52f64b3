#include "zvwdlx32/zvwdlx32.h"
#include "zvwdlx32/shade.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A 24-bit BMP read back: pixel (column, row) with row 0 at the top.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;
  Pixel At(int x, int yFromTop) const { return pixels[size_t(yFromTop) * width + x]; }
};

bool ReadBmp(const QString& path, Bitmap& bmp) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray b = f.readAll();
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  auto le32 = [&](int o) {
    return int32_t(uint8_t(b[o]) | uint8_t(b[o + 1]) << 8 | uint8_t(b[o + 2]) << 16 | uint32_t(uint8_t(b[o + 3])) << 24);
  };
  auto le16 = [&](int o) { return int(uint8_t(b[o]) | uint8_t(b[o + 1]) << 8); };
  if (le16(28) != 24 || le32(30) != 0) return false;
  bmp.width = le32(18);
  const int h = le32(22);
  if (h <= 0) return false;  // the library writes bottom-up
  bmp.height = h;
  const int offset = le32(10);
  const int rowBytes = (bmp.width * 3 + 3) & ~3;
  if (b.size() != offset + rowBytes * h || le32(2) != b.size()) return false;
  bmp.pixels.resize(size_t(bmp.width) * h);
  for (int y = 0; y < h; ++y) {
    const char* row = b.constData() + offset + size_t(h - 1 - y) * rowBytes;
    for (int x = 0; x < bmp.width; ++x)
      bmp.pixels[size_t(y) * bmp.width + x] = {uint8_t(row[3 * x + 2]), uint8_t(row[3 * x + 1]), uint8_t(row[3 * x])};
  }
  return true;
}

// A grid with (x, y) addressing, y from the south edge.
struct TestGrid {
  int nx, ny;
  std::vector<int16_t> cells;
  TestGrid(int w, int h, int16_t fill = 0) : nx(w), ny(h), cells(size_t(w) * h, fill) {}
  int16_t& At(int x, int y) { return cells[size_t(y) * nx + x]; }
  ZvGrid View() { return ZvGrid{cells.data(), nx - 1, ny - 1}; }
};

ZvMapRecord Record(int16_t mode) {
  ZvMapRecord m{};
  m.SizeKm = 10;
  m.Mapmode = mode;
  m.con = 30;
  m.bri = 50;  // no brightness offset
  m.light = 335;
  return m;
}

// A scale of thresholds 0, 100 ... 1000 and 12 distinct colours.
struct Scale {
  std::array<int16_t, 11> t{};
  std::array<int16_t, 12> r{}, g{}, b{};
  Scale() {
    for (int i = 0; i < 11; ++i) t[i] = int16_t(100 * i);
    for (int i = 0; i < 12; ++i) {
      r[i] = int16_t(20 * i);
      g[i] = int16_t(250 - 20 * i);
      b[i] = int16_t(10 + 5 * i);
    }
  }
  Pixel Colour(int i) const { return {r[i], g[i], b[i]}; }
};

class FastDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    callback(reinterpret_cast<intptr_t>(+[](int32_t) -> int32_t { return 1; }));
  }
  void TearDown() override { callback(reinterpret_cast<intptr_t>(static_cast<ZvProgressCallback>(nullptr))); }

  QString Path() const { return dir.filePath(QStringLiteral("map.bmp")); }

  int32_t Draw(ZvMapRecord m, TestGrid& grid, int nx = -1, int ny = -1, int16_t graded = -1,
               float other = 0) {
    const ZvGrid view = grid.View();
    return fastdraw(&m, &view, QFile::encodeName(Path()).constData(), 0, 0, int16_t(nx < 0 ? grid.nx : nx),
                    int16_t(ny < 0 ? grid.ny : ny), scale.t.data(), scale.r.data(), scale.g.data(),
                    scale.b.data(), graded, other);
  }
  Bitmap DrawAndRead(const ZvMapRecord& m, TestGrid& grid, int16_t graded = -1, float other = 0) {
    Bitmap bmp;
    EXPECT_EQ(Draw(m, grid, -1, -1, graded, other), 1);
    EXPECT_TRUE(ReadBmp(Path(), bmp));
    return bmp;
  }

  QTemporaryDir dir;
  Scale scale;
};

TEST_F(FastDraw, OnePixelPerCellWithTheNorthRowOnTop) {
  // 400 x 300 with a raised north-west corner; X-ray shows height as brightness.
  TestGrid grid(400, 300, 100);
  for (int y = 200; y < 300; ++y)
    for (int x = 0; x < 100; ++x) grid.At(x, y) = 900;
  ZvMapRecord m = Record(3);
  m.minx = 100;
  m.maxx = 900;
  const Bitmap bmp = DrawAndRead(m, grid);
  ASSERT_EQ(bmp.width, 400);
  ASSERT_EQ(bmp.height, 300);
  EXPECT_EQ(bmp.At(0, 0), (Pixel{255, 255, 255}));      // top left: the raised corner
  EXPECT_EQ(bmp.At(399, 299), (Pixel{0, 0, 0}));        // bottom right: the low ground
  EXPECT_EQ(bmp.At(0, 299), (Pixel{0, 0, 0}));          // south-west is low
  EXPECT_EQ(bmp.At(50, 99), (Pixel{255, 255, 255}));    // last raised row (y = 200)
  EXPECT_EQ(bmp.At(50, 100), (Pixel{0, 0, 0}));
  m.Mapmode = 4;  // the inverse
  const Bitmap inv = DrawAndRead(m, grid);
  EXPECT_EQ(inv.At(0, 0), (Pixel{0, 0, 0}));
  EXPECT_EQ(inv.At(399, 299), (Pixel{255, 255, 255}));
}

TEST_F(FastDraw, OddWidthsArePaddedAndRead) {
  for (int w : {1, 2, 3, 5}) {
    TestGrid grid(w, 3, 50);
    const Bitmap bmp = DrawAndRead(Record(0), grid);
    EXPECT_EQ(bmp.width, w);
    EXPECT_EQ(bmp.height, 3);
  }
}

TEST_F(FastDraw, FlatGroundIsOneEvenColourInEveryShadedMode) {
  // A lake at 395 m inside hills: every lake cell away from the shore draws alike.
  TestGrid grid(60, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) grid.At(x, y) = int16_t(395 + ((x * 37 + y * 91) % 23) * 10);
  for (int y = 15; y < 45; ++y)
    for (int x = 15; x < 45; ++x) grid.At(x, y) = 395;
  for (int16_t mode : {0, 1, 2, 5}) {
    ZvMapRecord m = Record(mode);
    m.minx = 395;
    m.maxx = 615;
    const Bitmap bmp = DrawAndRead(m, grid);
    const Pixel lake = bmp.At(30, 30);
    for (int y = 16; y < 44; ++y)
      for (int x = 16; x < 44; ++x) ASSERT_EQ(bmp.At(x, y), lake) << "mode " << mode << " at " << x << "," << y;
  }
}

TEST_F(FastDraw, SlopesFacingTheLightAreBrighter) {
  // A north-south ridge: its west flank faces west, its east flank east.
  TestGrid grid(41, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 41; ++x) grid.At(x, y) = int16_t(1000 - 40 * std::abs(x - 20));
  struct Case {
    float light;
    bool westBrighter;
  } cases[] = {{270, true}, {90, false}, {300, true}, {45, false}};
  for (const Case& c : cases) {
    ZvMapRecord m = Record(0);
    m.light = c.light;
    const Bitmap bmp = DrawAndRead(m, grid);
    const int west = bmp.At(10, 10).r, east = bmp.At(30, 10).r;
    EXPECT_EQ(west > east, c.westBrighter) << "light " << c.light << ": " << west << " / " << east;
  }
  // No contrast: no shading at all.
  ZvMapRecord m = Record(0);
  m.con = 0;
  m.light = 270;
  const Bitmap flat = DrawAndRead(m, grid);
  EXPECT_EQ(flat.At(10, 10), flat.At(30, 10));
}

TEST_F(FastDraw, BrightnessOffsetsAndIsClamped) {
  TestGrid grid(4, 4, 100);
  ZvMapRecord m = Record(0);
  const int neutral = DrawAndRead(m, grid).At(1, 1).r;
  m.bri = 70;
  const int brighter = DrawAndRead(m, grid).At(1, 1).r;
  m.bri = 30;
  const int darker = DrawAndRead(m, grid).At(1, 1).r;
  EXPECT_GT(brighter, neutral);
  EXPECT_LT(darker, neutral);
  m.bri = 1e9f;  // kept within 0 and 100
  EXPECT_LE(DrawAndRead(m, grid).At(1, 1).r, 255);
}

TEST_F(FastDraw, RainbowColoursByClassOrBlended) {
  // Flat ground shades to factor 1 at brightness 50, so the scale colour shows as it is.
  struct Case {
    int16_t height;
    int16_t graded;
    Pixel expected;
  };
  const Scale s;
  auto mix = [](Pixel a, Pixel b) { return Pixel{(a.r + b.r + 1) / 2, (a.g + b.g + 1) / 2, (a.b + b.b + 1) / 2}; };
  const Case cases[] = {
      {-5, 0, s.Colour(0)},    {-5, -1, s.Colour(0)},   // below threshold 0
      {150, 0, s.Colour(2)},   {199, 0, s.Colour(2)},   // classed: flat within the class
      {150, -1, s.Colour(2)},                          // graded: the class colour at its middle
      {200, -1, mix(s.Colour(2), s.Colour(3))},        // graded: halfway at the threshold
      {1000, 0, s.Colour(11)}, {2000, -1, s.Colour(11)},
  };
  for (const Case& c : cases) {
    TestGrid grid(3, 3, c.height);
    const Bitmap bmp = DrawAndRead(Record(5), grid, c.graded);
    const Pixel p = bmp.At(1, 1);
    EXPECT_NEAR(p.r, c.expected.r, 1) << c.height << " graded " << c.graded;
    EXPECT_NEAR(p.g, c.expected.g, 1) << c.height << " graded " << c.graded;
    EXPECT_NEAR(p.b, c.expected.b, 1) << c.height << " graded " << c.graded;
  }
}

TEST_F(FastDraw, ContourLinesWhereACellAndItsEastOrSouthNeighbourStraddleAMultiple) {
  // Heights rise 3 m per column eastward: 0, 3, ..., 117. Mode 6 draws white,
  // so the only dark cells are contour cells.
  TestGrid grid(40, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 40; ++x) grid.At(x, y) = int16_t(3 * x);
  auto darkColumns = [&](uint8_t c1, float other) {
    ZvMapRecord m = Record(6);
    m.c1 = c1;
    const Bitmap bmp = DrawAndRead(m, grid, -1, other);
    std::vector<int> dark;
    for (int x = 0; x < 40; ++x)
      if (bmp.At(x, 2).r < 128) dark.push_back(x);
    return dark;
  };
  // Columns x where 3x and 3(x + 1) lie on either side of a multiple of 10.
  const std::vector<int> tens{3, 6, 9, 13, 16, 19, 23, 26, 29, 33, 36};
  EXPECT_EQ(darkColumns(kZvContour10m, 0), tens);
  EXPECT_EQ(darkColumns(kZvContour100m, 0), (std::vector<int>{33}));
  EXPECT_EQ(darkColumns(0, 0), std::vector<int>{});
  EXPECT_EQ(darkColumns(kZvContourOther, 50), (std::vector<int>{16, 33}));
  EXPECT_EQ(darkColumns(kZvContourOther, 0), std::vector<int>{});  // no interval given
  EXPECT_EQ(darkColumns(kZvContour10m | kZvContour500m, 0), tens);
  // A southward rise marks rows: heights 0, 6, 12 ... by row, 10 m lines.
  TestGrid north(3, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 3; ++x) north.At(x, y) = int16_t(6 * y);
  ZvMapRecord m = Record(6);
  m.c1 = kZvContour10m;
  const Bitmap bmp = DrawAndRead(m, north);
  std::vector<int> darkRows;  // grid rows y whose cell and the one south differ
  for (int y = 0; y < 6; ++y)
    if (bmp.At(1, 5 - y).r < 128) darkRows.push_back(y);
  EXPECT_EQ(darkRows, (std::vector<int>{2, 4, 5}));  // 12|6, 24|18, 30|24
}

// Progress comes every eight rows, then with the rows' count before each
// piece of the file is written (a large map's file takes seconds to write);
// a stop asked at any of them leaves no file.
TEST_F(FastDraw, ProgressEveryEightRowsThenWhileWritingAndStopLeavesNoFile) {
  static std::vector<int32_t> counts;
  static size_t stopAtCall;
  callback(reinterpret_cast<intptr_t>(+[](int32_t n) -> int32_t {
    counts.push_back(n);
    return counts.size() >= stopAtCall ? 0 : 1;
  }));
  struct Case {
    const char* what;
    int nx, ny;
    size_t stopAtCall;
    int32_t result;
    std::vector<int32_t> counts;  // empty: not compared
  };
  // 1,600 x 2,000 pixels make a file of 9.6 MB: two pieces of at most 8 MiB.
  const Case cases[] = {
      {"small, to the end", 10, 20, 1000, 1, {8, 16, 20, 20}},
      {"stopped while drawing", 10, 20, 2, 0, {8, 16}},
      {"stopped before the file is written", 10, 20, 4, 0, {8, 16, 20, 20}},
      {"large, to the end", 1600, 2000, 1000, 1, {}},
      {"large, stopped between the pieces of the file", 1600, 2000, 252, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(Path());
    counts.clear();
    stopAtCall = c.stopAtCall;
    TestGrid grid(c.nx, c.ny, 5);
    EXPECT_EQ(Draw(Record(0), grid), c.result);
    EXPECT_EQ(QFile::exists(Path()), c.result == 1);
    if (!c.counts.empty()) {
      EXPECT_EQ(counts, c.counts);
    }
  }
  // The large map: 250 calls for its rows, then one for each of the two pieces.
  QFile::remove(Path());
  counts.clear();
  stopAtCall = 1000;
  TestGrid grid(1600, 2000, 5);
  ASSERT_EQ(Draw(Record(0), grid), 1);
  ASSERT_EQ(counts.size(), 252u);
  EXPECT_EQ(counts[249], 2000);
  EXPECT_EQ(counts[250], 2000);
  EXPECT_EQ(counts[251], 2000);
  EXPECT_EQ(QFileInfo(Path()).size(), 54 + 1600 * 3 * 2000);
}

TEST_F(FastDraw, BadArgumentsWriteNoFile) {
  TestGrid grid(10, 10, 5);
  EXPECT_EQ(Draw(Record(0), grid, 0, 10), 0);
  EXPECT_EQ(Draw(Record(0), grid, 10, 0), 0);
  EXPECT_EQ(Draw(Record(0), grid, 11, 10), 0);  // grid smaller than nx x ny
  EXPECT_EQ(Draw(Record(0), grid, 10, 11), 0);
  ZvMapRecord m = Record(0);
  EXPECT_EQ(fastdraw(&m, nullptr, QFile::encodeName(Path()).constData(), 0, 0, 10, 10, scale.t.data(),
                     scale.r.data(), scale.g.data(), scale.b.data(), 0, 0),
            0);
  EXPECT_FALSE(QFile::exists(Path()));
  // An unwritable place.
  const ZvGrid view = grid.View();
  const QByteArray nowhere = QFile::encodeName(dir.filePath(QStringLiteral("missing/folder/map.bmp")));
  EXPECT_EQ(fastdraw(&m, &view, nowhere.constData(), 0, 0, 10, 10, scale.t.data(), scale.r.data(), scale.g.data(),
                     scale.b.data(), 0, 0),
            0);
}

TEST_F(FastDraw, ALargerGridIsCutToNxByNy) {
  TestGrid grid(10, 10, 0);
  for (int x = 0; x < 10; ++x) grid.At(x, 3) = 500;  // row 3 is high
  ZvMapRecord m = Record(3);
  m.minx = 0;
  m.maxx = 500;
  ASSERT_EQ(Draw(m, grid, 6, 4), 1);
  Bitmap bmp;
  ASSERT_TRUE(ReadBmp(Path(), bmp));
  EXPECT_EQ(bmp.width, 6);
  EXPECT_EQ(bmp.height, 4);
  EXPECT_EQ(bmp.At(5, 0).r, 255);  // grid row 3 is the top row
  EXPECT_EQ(bmp.At(5, 1).r, 0);
}

}  // namespace

// The row form of the hill shade gives every cell the same value, bit for
// bit, as the one-cell form: rows of every width up to 40 (the four-cell steps,
// their remainders and both edges), random heights and slopes, flat rows.
TEST(HillShade, RowFormEqualsTheOneCellForm) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> height(-500.0f, 4800.0f);
  for (int nx = 1; nx <= 40; ++nx) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<float> rows(3 * static_cast<size_t>(nx));
      for (float& h : rows) h = trial == 0 ? 400.0f : std::round(height(random));
      const float* north = rows.data();
      const float* row = north + nx;
      const float* south = row + nx;
      std::vector<float> fast(static_cast<size_t>(nx));
      zvdraw::LambertRow(north, row, south, nx, 1.0f / 240.0f, 0.3f, 0.55f, 0.7f, fast.data());
      for (int x = 0; x < nx; ++x) {
        const float plain = zvdraw::LambertCell(north, row, south, nx, x, 1.0f / 240.0f, 0.3f, 0.55f, 0.7f);
        ASSERT_EQ(std::memcmp(&plain, &fast[size_t(x)], sizeof plain), 0) << nx << " " << x;
      }
    }
  }
}
