// Feeds arbitrary bytes to the tile checks and decoding: a tile the header
// check lets through decodes within the bounds or is refused, never crashes,
// and nothing larger than a tile is ever decoded. The same bytes go to the
// TIFF header check of the topographic sheets.
#include <QByteArray>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

#include "imagery/tileimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const imagery::TileImageHeader header = imagery::CheckTileImage(bytes);
  core::PixelArray pixels;
  const imagery::TileImageStatus status = imagery::DecodeTileImage(bytes, pixels);
  if (header.status != imagery::TileImageStatus::Ok && status == imagery::TileImageStatus::Ok) __builtin_trap();
  if (status == imagery::TileImageStatus::Ok &&
      (pixels.empty() || pixels.width() > imagery::kMaxTileSide || pixels.height() > imagery::kMaxTileSide))
    __builtin_trap();
  if (status != imagery::TileImageStatus::Ok && !pixels.empty()) __builtin_trap();
  // A sheet's TIFF header, read from a file.
  QTemporaryFile file;
  if (file.open() && file.write(bytes) == bytes.size() && file.flush()) imagery::TiffSizeIsSafe(file.fileName());
  return 0;
}
