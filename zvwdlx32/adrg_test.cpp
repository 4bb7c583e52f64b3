/*
 * Checks getadrg against an image whose pixels are all known from a formula. Each test draws into
 * buffers prefilled with a marker colour and compares the result with the formula or the marker,
 * so a stray write shows up as well as a wrong colour. The failure cases include damaged copies of
 * the image, written to a temporary directory, and expect a return of 1.
 */
#include "zvwdlx32/zvwdlx32.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

// imagery/testdata/adrg/PATTRN01/PATTRN01.IMG: a 256 x 128 image (two tiles side by side) written by a
// common GIS tool from this pattern, whose own reading of the file gives the
// pattern back byte for byte.
uint32_t Pattern(int x, int y) {
  return uint32_t((x * 7) & 255) << 16 | uint32_t((y * 5 + x) & 255) << 8 | uint32_t((x ^ y) & 255);
}
const QByteArray kImage = QByteArrayLiteral(ZV_TESTDATA_DIR "/../../imagery/testdata/adrg/PATTRN01/PATTRN01.IMG");
// No image pixel has this colour: its red, 171, needs x = 61 (61 * 7 = 427 = 256 + 171), and its
// blue, 239, then needs y = 210, past the last row, 127. A drawn pixel therefore can't pass for an
// untouched one.
constexpr uint32_t kUntouched = 0xABCDEF;

// view points into pixels, so pixels must be declared first, and a copied Buffer would still draw
// into the original's storage.
struct Buffer {
  std::vector<uint32_t> pixels;
  ZvPixels view;
  Buffer(int w, int h) : pixels(size_t(w) * size_t(h), kUntouched), view{pixels.data(), w, h} {}
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(view.width) + size_t(x)]; }
};

TEST(Getadrg, TilesAtScaleOneAreTheImagesPixels) {
  Buffer b(256, 128);
  ASSERT_EQ(getadrg(kImage.constData(), &b.view, 0, 0, 0, 1.0f, 1.0f), 0);
  ASSERT_EQ(getadrg(kImage.constData(), &b.view, 1, 128, 0, 1.0f, 1.0f), 0);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) ASSERT_EQ(b.At(x, y), Pattern(x, y)) << x << "," << y;
}

TEST(Getadrg, ScaledAndClippedTilesTouchOnlyTheirPixels) {
  struct Case {
    int16_t tile, x0, y0;
    float sy, sx;
    int width, height;
  } cases[] = {
      {1, -5, -3, 1.0f, 1.0f, 40, 30},    // a corner beyond the buffer's top-left
      {0, 10, 20, 2.0f, 4.0f, 100, 100},  // reduced: 32 x 64 pixels
      {1, 3, 2, 0.5f, 0.75f, 300, 300},   // enlarged: 171 x 256 pixels
      {0, 90, 80, 1.0f, 1.0f, 100, 100},  // cut at the right and bottom edges
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tile " << c.tile << " at " << c.x0 << "," << c.y0);
    Buffer b(c.width, c.height);
    ASSERT_EQ(getadrg(kImage.constData(), &b.view, c.tile, c.x0, c.y0, c.sy, c.sx), 0);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Works back from buffer pixel to tile pixel. With the corner at (-5, -3), buffer pixel
        // (0, 0) gives i = 5, j = 3 and must show pixel (133, 3) of the image for tile 1.
        const int i = x - c.x0, j = y - c.y0;
        const int tx = i >= 0 ? int(std::floor((double(i) + 0.5) * c.sx)) : -1;
        const int ty = j >= 0 ? int(std::floor((double(j) + 0.5) * c.sy)) : -1;
        const bool inside = tx >= 0 && ty >= 0 && tx < 128 && ty < 128;
        ASSERT_EQ(b.At(x, y), inside ? Pattern(128 * c.tile + tx, ty) : kUntouched) << x << "," << y;
      }
  }
}

TEST(Getadrg, UnreadableTilesAndFilesLeaveTheBufferUntouched) {
  QTemporaryDir dir;
  QFile source(QString::fromUtf8(kImage));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray whole = source.readAll();
  // The QFile closes as the lambda returns, so the bytes are written out before getadrg opens the
  // path.
  auto write = [&](const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return QFile::encodeName(path);
  };
  QByteArray noScn = whole;
  // The new tag is as long as the old, so offsets stay valid and only the tag search fails.
  noScn.replace(noScn.indexOf("SCN000"), 3, "XYZ");  // the data record's directory entry
  const QByteArray cut = write("cut.img", whole.left(whole.size() - 1000));  // the second tile cut short
  const QByteArray renamed = write("noscn.img", noScn);
  const QByteArray header = write("header.img", whole.left(100));
  struct Case {
    const char* what;
    QByteArray path;
    int16_t tile;
    float sy, sx;
  } cases[] = {
      {"a tile beyond the image", kImage, 2, 1, 1},
      {"a tile cut short", cut, 1, 1, 1},
      {"no image field", renamed, 0, 1, 1},
      {"only a header", header, 0, 1, 1},
      {"a missing file", QByteArray("/nonexistent/x.img"), 0, 1, 1},
      {"a negative tile", kImage, -1, 1, 1},
      {"a zero scale", kImage, 0, 0, 1},
      {"a scale that is no number", kImage, 0, 1, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Buffer b(64, 64);
    EXPECT_EQ(getadrg(c.path.constData(), &b.view, c.tile, 0, 0, c.sy, c.sx), 1);
    for (uint32_t p : b.pixels) ASSERT_EQ(p, kUntouched);
  }
  // The first tile of the cut file is still whole.
  Buffer b(128, 128);
  EXPECT_EQ(getadrg(cut.constData(), &b.view, 0, 0, 0, 1, 1), 0);
  // The tile's last pixel takes its blue from the last of the 49152 bytes read.
  EXPECT_EQ(b.At(127, 127), Pattern(127, 127));
}

}  // namespace
