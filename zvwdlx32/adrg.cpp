// ADRG image tiles: one 128 x 128 tile of an ADRG image file drawn, scaled,
// into a caller's pixel buffer.
//
// The image file is an ISO/IEC 8211 file: a data descriptive record, then one
// data record whose directory names its fields. The image is the field tagged
// "SCN": the tiles one after another, each three 128 x 128 planes (red, then
// green, then blue), top row first. The data record's length in its leader is
// not used (files from common tools carry a truncated one): the image field's
// place comes from the directory alone, checked against the file's size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "zvwdlx32/regularfile.h"
#include "zvwdlx32/zvwdlx32.h"

namespace {

constexpr int kTileSide = 128;
constexpr long kTileBytes = 3L * kTileSide * kTileSide;
constexpr char kFieldTerminator = 0x1e;
// A directory longer than this is not an ADRG image record.
constexpr long kMaxDirectoryBytes = 64 * 1024;

// Reads a decimal number of n characters; -1 when a character is no digit.
long Digits(const char* text, int n) {
  long v = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

struct File {
  std::FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

bool ReadAt(std::FILE* f, long at, char* into, long n) {
  return std::fseek(f, at, SEEK_SET) == 0 && long(std::fread(into, 1, size_t(n), f)) == n;
}

// The file offset and length of the image field; false when the file is not
// an ISO 8211 file with an "SCN" field inside it.
bool FindImageField(std::FILE* f, long fileSize, long* start, long* length) {
  char leader[24];
  // The data descriptive record's length, then the data record's leader.
  if (!ReadAt(f, 0, leader, 24)) return false;
  const long ddrLength = Digits(leader, 5);
  if (ddrLength < 24 || ddrLength > fileSize - 24) return false;
  if (!ReadAt(f, ddrLength, leader, 24)) return false;
  const long base = Digits(leader + 12, 5);
  const long lengthSize = Digits(leader + 20, 1), positionSize = Digits(leader + 21, 1);
  const long tagSize = Digits(leader + 23, 1);
  if (base <= 24 || lengthSize <= 0 || positionSize <= 0 || tagSize <= 0) return false;
  const long directoryBytes = base - 24;
  if (directoryBytes > kMaxDirectoryBytes || ddrLength + base > fileSize) return false;
  std::vector<char> directory(static_cast<size_t>(directoryBytes));
  if (!ReadAt(f, ddrLength + 24, directory.data(), directoryBytes)) return false;
  const long entry = tagSize + lengthSize + positionSize;
  for (long at = 0; at + entry <= directoryBytes && directory[size_t(at)] != kFieldTerminator; at += entry) {
    const char* e = directory.data() + at;
    if (tagSize != 3 || std::memcmp(e, "SCN", 3) != 0) continue;
    const long n = Digits(e + tagSize, int(lengthSize)), p = Digits(e + tagSize + lengthSize, int(positionSize));
    if (n < 0 || p < 0) return false;
    *start = ddrLength + base + p;
    *length = std::min(n, fileSize - *start);
    return *start < fileSize;
  }
  return false;
}

}  // namespace

int32_t getadrg(const char* imagePath, ZvPixels* buffer, int16_t tile, int16_t x0, int16_t y0, float sy, float sx) {
  if (!imagePath || !buffer || !buffer->pixels || buffer->width <= 0 || buffer->height <= 0 || tile < 0) return 1;
  if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return 1;
  File file;
  file.f = zvwdlx32::OpenRegularFileForReading(imagePath);
  if (!file.f || std::fseek(file.f, 0, SEEK_END) != 0) return 1;
  const long fileSize = std::ftell(file.f);
  long start = 0, length = 0;
  if (fileSize <= 0 || !FindImageField(file.f, fileSize, &start, &length)) return 1;
  const long at = start + long(tile) * kTileBytes;
  if (long(tile) * kTileBytes + kTileBytes > length) return 1;
  std::vector<unsigned char> planes(static_cast<size_t>(kTileBytes));
  if (!ReadAt(file.f, at, reinterpret_cast<char*>(planes.data()), kTileBytes)) return 1;
  const unsigned char* red = planes.data();
  const unsigned char* green = red + kTileSide * kTileSide;
  const unsigned char* blue = green + kTileSide * kTileSide;
  // Buffer pixel (x0 + i, y0 + j), 0-based, is the square from (i, j) to
  // (i + 1, j + 1) after the tile's corner and takes the tile pixel under its
  // centre, (floor((i + 0.5) sx), floor((j + 0.5) sy)), while both lie inside
  // the tile. (At a scale of one a centre never falls on a pixel's edge.)
  for (int32_t j = 0;; ++j) {
    const int32_t ty = int32_t(std::floor((double(j) + 0.5) * double(sy)));
    if (ty >= kTileSide) break;
    const int32_t y = int32_t(y0) + j;
    if (y < 0) continue;
    if (y >= buffer->height) break;
    uint32_t* row = buffer->pixels + size_t(y) * size_t(buffer->width);
    for (int32_t i = 0;; ++i) {
      const int32_t tx = int32_t(std::floor((double(i) + 0.5) * double(sx)));
      if (tx >= kTileSide) break;
      const int32_t x = int32_t(x0) + i;
      if (x < 0) continue;
      if (x >= buffer->width) break;
      const size_t k = size_t(ty) * kTileSide + size_t(tx);
      row[x] = (uint32_t(red[k]) << 16) | (uint32_t(green[k]) << 8) | uint32_t(blue[k]);
    }
  }
  return 0;
}
