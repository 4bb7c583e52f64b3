#pragma once
// A fetched tile's image: its header is read and checked before anything is
// decoded, so an answer claiming a huge picture, or a file larger than a tile
// can be, is refused before memory is taken for it. PNG, JPEG and GIF only
// (what map servers send).
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "core/pixelarray.h"

namespace imagery {

// The bounds of one tile: the worker sessions' transfer limit and the side.
inline constexpr int64_t kMaxTileBytes = int64_t(4) << 20;
inline constexpr int32_t kMaxTileSide = 2048;

// A topographic sheet's picture may be larger: at most this a side.
inline constexpr int32_t kMaxSheetSide = 12000;

// Whether the file is a TIFF whose first image is at most kMaxSheetSide a
// side, read from its header and first directory alone (offsets checked
// against the file's size).
bool TiffSizeIsSafe(const QString& path);

enum class TileImageStatus { Ok, TooManyBytes, TooLarge, NotAnImage, Undecodable };

struct TileImageHeader {
  TileImageStatus status = TileImageStatus::NotAnImage;
  int32_t width = 0, height = 0;
};

// Reads the size from the header of a PNG, JPEG or GIF held in bytes. A
// GIF's first image must fit a tile too: the decoder takes memory for its
// own size, not for the screen the header names.
TileImageHeader CheckTileImage(const QByteArray& bytes);

// Checks, then decodes into a fresh top-down array; the array is untouched
// unless the status is Ok.
TileImageStatus DecodeTileImage(const QByteArray& bytes, core::PixelArray& pixels);
// The same for a file; a file that cannot be read is NotAnImage.
TileImageStatus ReadTileImageFile(const QString& path, core::PixelArray& pixels);

// Why a tile was refused, for the status line ("" for Ok).
QString TileImageStatusText(TileImageStatus status);

}  // namespace imagery
