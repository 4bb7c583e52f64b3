// The tile decoder's bound on a PNG's compressed image data: a tile whose
// data inflate far beyond its rows (a few megabytes of compressed zeros that
// make gigabytes) is refused at once, while tiles of every PNG form decode.
#include "imagery/tileimage.h"
#include "imagery/tilefixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QElapsedTimer>
#include <QFile>

#include <string>
#include <vector>

namespace imagery {
namespace {

void PutBe32(QByteArray& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.append(char((v >> s) & 0xFF));
}

void Chunk(QByteArray& png, const char* type, const QByteArray& data) {
  PutBe32(png, uint32_t(data.size()));
  const QByteArray body = QByteArray(type, 4) + data;
  png += body;
  PutBe32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}

// Deflates `input` into the stream with the given flush.
void Deflate(z_stream& z, const std::vector<unsigned char>& input, int flush, QByteArray& out) {
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = uInt(input.size());
  std::vector<unsigned char> buffer(1 << 20);
  do {
    z.next_out = buffer.data();
    z.avail_out = uInt(buffer.size());
    deflate(&z, flush);
    out.append(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size() - z.avail_out));
  } while (z.avail_out == 0 || z.avail_in > 0);
}

// A PNG of w x h pixels, all zero, whose compressed data carry `extraMiB`
// MiB of zeros after the image's rows in the same stream. The extra zeros
// are one deflated MiB repeated: after a full flush the compressor starts
// afresh, so each repetition deflates to the same bytes.
QByteArray ZeroPng(uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType, uint8_t interlace, uint64_t rawBytes,
                   int extraMiB) {
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray ihdr;
  PutBe32(ihdr, w);
  PutBe32(ihdr, h);
  ihdr += char(depth);
  ihdr += char(colourType);
  ihdr += char(0);
  ihdr += char(0);
  ihdr += char(interlace);
  Chunk(png, "IHDR", ihdr);
  if (colourType == 3) Chunk(png, "PLTE", QByteArray(3, '\0'));
  z_stream z{};
  deflateInit(&z, 9);
  QByteArray data;
  Deflate(z, std::vector<unsigned char>(rawBytes, 0), extraMiB > 0 ? Z_FULL_FLUSH : Z_FINISH, data);
  if (extraMiB > 0) {
    QByteArray once;
    Deflate(z, std::vector<unsigned char>(1 << 20, 0), Z_FULL_FLUSH, once);
    QByteArray again;
    Deflate(z, std::vector<unsigned char>(1 << 20, 0), Z_FULL_FLUSH, again);
    EXPECT_EQ(once, again);
    data += once;
    for (int i = 1; i < extraMiB; ++i) data += again;
    // The stream is left without its end: the decoder reads on to the last chunk.
  }
  deflateEnd(&z);
  // IDAT chunks of at most 1 MiB each, as encoders split them.
  for (qsizetype at = 0; at < data.size(); at += 1 << 20) Chunk(png, "IDAT", data.mid(at, 1 << 20));
  Chunk(png, "IEND", QByteArray());
  return png;
}

TEST(TileImage, EveryPngFormDecodesWithItsRowsAndNoMore) {
  const struct {
    const char* what;
    uint32_t w, h;
    uint8_t depth, colourType, interlace;
    uint64_t raw;  // filter bytes and packed rows, all passes
  } cases[] = {
      {"grey 8", 256, 256, 8, 0, 0, 256 * 257},
      {"rgba 8", 256, 256, 8, 6, 0, 256 * (1 + 1024)},
      {"rgb 16", 100, 3, 16, 2, 0, 3 * (1 + 600)},
      {"palette 1", 10, 4, 1, 3, 0, 4 * (1 + 2)},
      {"grey-alpha 8 interlaced", 5, 3, 8, 4, 1, 3 + 3 + 0 + 3 + 7 + 10 + 11},  // passes 1 to 7
      {"rgb 8 interlaced", 256, 256, 8, 2, 1, 0},  // size worked out by the decoder check below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t raw = c.raw;
    if (raw == 0) {
      // Adam7 over 256 x 256: passes of 32x32, 32x32, 64x32, 64x64, 128x64, 128x128, 256x128 pixels.
      const uint32_t passes[7][2] = {{32, 32}, {32, 32}, {64, 32}, {64, 64}, {128, 64}, {128, 128}, {256, 128}};
      for (const auto& p : passes) raw += uint64_t(p[1]) * (1 + p[0] * 3);
    }
    core::PixelArray pixels;
    ASSERT_EQ(DecodeTileImage(ZeroPng(c.w, c.h, c.depth, c.colourType, c.interlace, raw, 0), pixels),
              TileImageStatus::Ok);
    EXPECT_EQ(pixels.width(), int32_t(c.w));
    // The same image with 1 MiB of zeros more than its rows is refused.
    core::PixelArray untouched;
    EXPECT_EQ(DecodeTileImage(ZeroPng(c.w, c.h, c.depth, c.colourType, c.interlace, raw, 1), untouched),
              TileImageStatus::Undecodable);
  }
}

// A 2048 x 2048 tile of about 1 MB whose data inflate to 1 GiB once took
// seconds of a merge worker (3.5 GB took 12 s); it is refused well under a second.
TEST(TileImage, CompressedZerosAfterTheRowsAreRefusedAtOnce) {
  const QByteArray hostile = ZeroPng(2048, 2048, 8, 0, 0, uint64_t(2048) * 2049, 1024);
  ASSERT_LT(hostile.size(), kMaxTileBytes);
  core::PixelArray pixels;
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(DecodeTileImage(hostile, pixels), TileImageStatus::Undecodable);
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_EQ(pixels.width(), 0);
}

// A GIF whose logical screen is 16 x 16 but whose first image declares
// 65535 x 65535: the decoder took memory for the image's own size (4 GiB,
// found by webtile_fuzz), so the first image's descriptor is checked as well
// as the screen. The same bytes with the image back at 16 x 16 decode, and
// bytes that end before any image are damaged.
TEST(TileImage, GifFirstImageIsCheckedNotOnlyItsScreen) {
  const QString path = QStringLiteral(ZV_TESTDATA_DIR "/gif_first_image_larger_than_screen.gif");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray hostile = file.readAll();
  constexpr qsizetype kDescriptor = 0x1B;  // after the two-colour table and one control extension
  ASSERT_EQ(hostile.at(kDescriptor), ',');
  QByteArray fitting = hostile;
  fitting.replace(kDescriptor + 5, 4, QByteArray("\x10\x00\x10\x00", 4));

  const struct {
    const char* what;
    QByteArray bytes;
    TileImageStatus status;
    int32_t side;  // of the decoded pixels, 0 when refused
  } cases[] = {
      {"first image larger than its screen", hostile, TileImageStatus::TooLarge, 0},
      {"first image as large as its screen", fitting, TileImageStatus::Ok, 16},
      {"ends before any image", hostile.left(kDescriptor), TileImageStatus::Undecodable, 0},
      {"ends inside the image descriptor", hostile.left(kDescriptor + 6), TileImageStatus::Undecodable, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckTileImage(c.bytes).status, c.status);
    core::PixelArray pixels;
    EXPECT_EQ(DecodeTileImage(c.bytes, pixels), c.status);
    EXPECT_EQ(pixels.width(), c.side);
    EXPECT_EQ(pixels.height(), c.side);
  }
  core::PixelArray pixels;
  EXPECT_EQ(ReadTileImageFile(path, pixels), TileImageStatus::TooLarge);
  EXPECT_TRUE(pixels.empty());
}

// A tile cut short (a transfer broken off, a cached copy cut) is a damaged
// picture, as a picture file cut short is: the JPEG decoder would fill what
// is missing with grey and give it as whole, and the grey would be merged
// into the map. A PNG tile cut short is refused by its decoder.
TEST(TileImage, ATileCutShortIsADamagedPicture) {
  for (const FREE_IMAGE_FORMAT format : {FIF_JPEG, FIF_PNG}) {
    SCOPED_TRACE(int(format));
    const QByteArray whole = testing::MakePicture(
        256, 256, [](int x, int y) { return uint32_t((x * 7 + y * 3) & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(x); },
        format);
    core::PixelArray pixels;
    ASSERT_EQ(DecodeTileImage(whole, pixels), TileImageStatus::Ok);
    for (const qsizetype keep : {whole.size() / 2, whole.size() - 40}) {
      SCOPED_TRACE(keep);
      EXPECT_EQ(DecodeTileImage(whole.left(keep), pixels), TileImageStatus::Undecodable);
    }
  }
}

}  // namespace
}  // namespace imagery
