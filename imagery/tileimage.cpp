#include "imagery/tileimage.h"

#include <QFile>

#include <FreeImage.h>
#include <zlib.h>

#include <array>

#include "core/paths.h"
#include "core/texts.h"
#include "pictures/imagelib.h"
#include "pictures/pixels.h"

namespace imagery {
namespace {

// Why a downloaded tile is not used, after its name.
// "larger than 4 MiB"
const char kLargerThan4MiB[] =
    "06280632063106AF200C062A0631002006270632002000340020064506AF06270628062706CC062A002006270633062A";
// "more than 2048 x 2048 pixels"
const char kTooManyPixels[] =
    "062806CC06340020062706320020003200300034003800200078002000320030003400380020067E06CC06A906330644002006270633062A";
// "not a PNG, JPEG or GIF picture"
const char kNotAPicture[] =
    "062A0635064806CC063100200050004E0047060C0020004A005000450047002006CC062700200047004900460020064606CC0633062A";
// "a damaged picture"
const char kDamaged[] = "062A0635064806CC063100200622063306CC06280020062F06CC062F0647002006270633062A";

uint32_t Be16(const QByteArray& b, qsizetype i) { return uint32_t(uint8_t(b[i])) << 8 | uint8_t(b[i + 1]); }
uint32_t Be32(const QByteArray& b, qsizetype i) { return Be16(b, i) << 16 | Be16(b, i + 2); }
uint32_t Le16(const QByteArray& b, qsizetype i) { return uint32_t(uint8_t(b[i + 1])) << 8 | uint8_t(b[i]); }

bool JpegSize(const QByteArray& b, uint32_t& w, uint32_t& h) {
  qsizetype i = 2;
  while (i + 1 < b.size()) {
    if (uint8_t(b[i]) != 0xFF) return false;
    const uint8_t marker = uint8_t(b[i + 1]);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA || i + 2 > b.size()) return false;  // no frame header before the scan
    const uint32_t length = Be16(b, i);
    if (length < 2) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || i + 7 > b.size()) return false;
      h = Be16(b, i + 3);
      w = Be16(b, i + 5);
      return true;
    }
    i += length;
  }
  return false;
}

// The size of a GIF's first image, from its image descriptor: the decoder
// takes the memory for the first image's own width and height, which may be
// far larger than the logical screen the header names. The global colour
// table and the extension blocks before the image are stepped over. False
// when no complete image descriptor follows them (a damaged file).
bool GifFirstImageSize(const QByteArray& b, uint32_t& w, uint32_t& h) {
  if (b.size() < 13) return false;
  qsizetype i = 13;
  const uint8_t screenFlags = uint8_t(b[10]);
  if (screenFlags & 0x80) i += 3 * (qsizetype(1) << ((screenFlags & 7) + 1));
  while (i < b.size()) {
    const uint8_t block = uint8_t(b[i]);
    if (block == 0x2C) {  // image descriptor: left, top, width, height, flags
      if (i + 10 > b.size()) return false;
      w = Le16(b, i + 5);
      h = Le16(b, i + 7);
      return true;
    }
    if (block != 0x21) return false;  // the trailer or damage before any image
    i += 2;                           // introducer and label, then sub-blocks up to an empty one
    while (i < b.size()) {
      const uint8_t length = uint8_t(b[i]);
      i += 1 + length;
      if (length == 0) break;
    }
  }
  return false;
}

// The bytes a PNG's image data inflate to: per pass (seven when interlaced)
// one filter byte and the packed pixels of each row. 0 for a header that
// names no valid form.
uint64_t PngInflatedSize(uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType, uint8_t interlace) {
  int channels = 0;
  switch (colourType) {
    case 0: case 3: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return 0;
  }
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
  const uint64_t bits = uint64_t(channels) * depth;
  const auto passBytes = [bits](uint64_t pw, uint64_t ph) {
    return pw == 0 || ph == 0 ? uint64_t(0) : ph * (1 + (pw * bits + 7) / 8);
  };
  if (interlace == 0) return passBytes(w, h);
  // Adam7: start column, column step, start row, row step of each pass.
  static constexpr std::array<std::array<uint32_t, 4>, 7> kPasses{
      {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4}, {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}}};
  uint64_t total = 0;
  for (const auto& p : kPasses) {
    const uint64_t pw = w > p[0] ? (uint64_t(w) - p[0] + p[1] - 1) / p[1] : 0;
    const uint64_t ph = h > p[2] ? (uint64_t(h) - p[2] + p[3] - 1) / p[3] : 0;
    total += passBytes(pw, ph);
  }
  return total;
}

// False when a PNG's compressed image data inflate to more than its rows
// need (beyond a small slack): the decoder would otherwise inflate the
// whole stream, which a few megabytes of compressed zeros make gigabytes
// and many seconds. The data are inflated here, once, with the output
// thrown away and counted; inflating stops at the bound. A PNG whose chunks
// cannot be walked is left to the decoder.
bool PngDataWithinBound(const QByteArray& b) {
  constexpr uint64_t kSlack = 64 * 1024;
  if (b.size() < 33 || !b.startsWith("\x89PNG\r\n\x1a\n") || b.mid(12, 4) != "IHDR") return true;
  const uint64_t expected =
      PngInflatedSize(Be32(b, 16), Be32(b, 20), uint8_t(b[24]), uint8_t(b[25]), uint8_t(b[28]));
  if (expected == 0) return true;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return true;
  std::array<unsigned char, 64 * 1024> sink;
  uint64_t produced = 0;
  bool within = true, ended = false;
  qsizetype at = 8;
  while (within && !ended && at + 12 <= b.size()) {
    const uint32_t length = Be32(b, at);
    const QByteArray type = b.mid(at + 4, 4);
    if (length > uint32_t(b.size() - at - 12)) break;
    if (type == "IDAT") {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.constData() + at + 8));
      z.avail_in = length;
      while (z.avail_in > 0) {
        z.next_out = sink.data();
        z.avail_out = uInt(sink.size());
        const int r = inflate(&z, Z_NO_FLUSH);
        produced += sink.size() - z.avail_out;
        if (produced > expected + kSlack) {
          within = false;
          break;
        }
        if (r == Z_STREAM_END) {
          ended = true;
          break;
        }
        if (r != Z_OK) {  // damaged data: the decoder says so
          ended = true;
          break;
        }
      }
    } else if (type == "IEND") {
      break;
    }
    at += 12 + qsizetype(length);
  }
  inflateEnd(&z);
  return within;
}

}  // namespace

TileImageHeader CheckTileImage(const QByteArray& b) {
  TileImageHeader r;
  if (b.size() > kMaxTileBytes) {
    r.status = TileImageStatus::TooManyBytes;
    return r;
  }
  uint32_t w = 0, h = 0;
  bool known = false;
  if (b.size() >= 24 && b.startsWith("\x89PNG\r\n\x1a\n") && b.mid(12, 4) == "IHDR") {
    w = Be32(b, 16), h = Be32(b, 20), known = true;
  } else if (b.size() >= 10 && (b.startsWith("GIF87a") || b.startsWith("GIF89a"))) {
    w = Le16(b, 6), h = Le16(b, 8), known = true;
  } else if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) {
    known = JpegSize(b, w, h);
  }
  if (!known) return r;
  r.width = int32_t(std::min<uint32_t>(w, INT32_MAX));
  r.height = int32_t(std::min<uint32_t>(h, INT32_MAX));
  if (w == 0 || h == 0) r.status = TileImageStatus::Undecodable;
  else if (w > uint32_t(kMaxTileSide) || h > uint32_t(kMaxTileSide)) r.status = TileImageStatus::TooLarge;
  else r.status = TileImageStatus::Ok;
  if (r.status == TileImageStatus::Ok && b.startsWith("GIF")) {
    uint32_t imageW = 0, imageH = 0;
    if (!GifFirstImageSize(b, imageW, imageH)) r.status = TileImageStatus::Undecodable;
    else if (imageW > uint32_t(kMaxTileSide) || imageH > uint32_t(kMaxTileSide)) r.status = TileImageStatus::TooLarge;
  }
  return r;
}

TileImageStatus DecodeTileImage(const QByteArray& bytes, core::PixelArray& pixels) {
  const TileImageHeader header = CheckTileImage(bytes);
  if (header.status != TileImageStatus::Ok) return header.status;
  if (!PngDataWithinBound(bytes)) return TileImageStatus::Undecodable;
  FIMEMORY* memory =
      FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData())), DWORD(bytes.size()));
  if (!memory) return TileImageStatus::Undecodable;
  const FREE_IMAGE_FORMAT type = FreeImage_GetFileTypeFromMemory(memory, 0);
  FreeImage_CloseMemory(memory);
  // A tile cut short (a transfer broken off) is refused, not merged part grey.
  pictures::Dib bitmap;
  if (type == FIF_PNG || type == FIF_JPEG || type == FIF_GIF) bitmap = pictures::LoadWholeImageFromMemory(type, bytes);
  if (!bitmap) return TileImageStatus::Undecodable;
  if (int32_t(FreeImage_GetWidth(bitmap.get())) > kMaxTileSide ||
      int32_t(FreeImage_GetHeight(bitmap.get())) > kMaxTileSide)
    return TileImageStatus::TooLarge;
  return pictures::CopyFreeImageToPixels(bitmap.get(), pixels, false) ? TileImageStatus::Ok
                                                                       : TileImageStatus::Undecodable;
}

TileImageStatus ReadTileImageFile(const QString& path, core::PixelArray& pixels) {
  QFile f;
  if (!core::OpenRegularFile(f, path)) return TileImageStatus::NotAnImage;
  if (f.size() > kMaxTileBytes) return TileImageStatus::TooManyBytes;
  return DecodeTileImage(f.read(kMaxTileBytes + 1), pixels);
}

bool TiffSizeIsSafe(const QString& path) {
  QFile f;
  if (!core::OpenRegularFile(f, path)) return false;
  const qint64 size = f.size();
  const QByteArray head = f.read(8);
  if (head.size() < 8) return false;
  const bool little = head.startsWith("II*\0");
  const bool big = head.startsWith(QByteArray("MM\0*", 4));
  if (!little && !big) return false;
  const auto u16 = [little](const QByteArray& b, qsizetype i) {
    const uint32_t a = uint8_t(b[i]), c = uint8_t(b[i + 1]);
    return little ? (c << 8 | a) : (a << 8 | c);
  };
  const auto u32 = [&](const QByteArray& b, qsizetype i) {
    const uint32_t lo = u16(b, i), hi = u16(b, i + 2);
    return little ? (hi << 16 | lo) : (lo << 16 | hi);
  };
  const qint64 ifd = u32(head, 4);
  if (ifd < 8 || ifd + 2 > size || !f.seek(ifd)) return false;
  const QByteArray countBytes = f.read(2);
  if (countBytes.size() < 2) return false;
  const qint64 count = u16(countBytes, 0);
  if (ifd + 2 + count * 12 > size) return false;
  const QByteArray entries = f.read(count * 12);
  if (entries.size() < count * 12) return false;
  uint32_t width = 0, height = 0;
  for (qint64 e = 0; e < count; ++e) {
    const qsizetype at = qsizetype(e * 12);
    const uint32_t tag = u16(entries, at), type = u16(entries, at + 2);
    const uint32_t value = type == 3 ? u16(entries, at + 8) : u32(entries, at + 8);
    if (tag == 256) width = value;
    if (tag == 257) height = value;
  }
  return width >= 1 && height >= 1 && width <= uint32_t(kMaxSheetSide) && height <= uint32_t(kMaxSheetSide);
}

QString TileImageStatusText(TileImageStatus status) {
  switch (status) {
    case TileImageStatus::Ok: return QString();
    case TileImageStatus::TooManyBytes: return core::ResolveText(kLargerThan4MiB);
    case TileImageStatus::TooLarge: return core::ResolveText(kTooManyPixels);
    case TileImageStatus::NotAnImage: return core::ResolveText(kNotAPicture);
    case TileImageStatus::Undecodable: return core::ResolveText(kDamaged);
  }
  return QString();
}

}  // namespace imagery
