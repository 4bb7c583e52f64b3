#pragma once
// Pixel arrays (core::PixelArray) made and filled from image files and image
// bitmaps, and the colour byte order between the window library's colour
// values (red in the low byte) and pixel elements (blue in the low byte).
#include <QImage>
#include <QString>

#include <cstdint>

#include "core/pixelarray.h"

struct FIBITMAP;

namespace pictures {

using core::PixelArray;

// (1..W, 1..H) of zeros; false, the array untouched, for a side outside
// 1..12000 or without memory.
inline bool AllocatePixels(PixelArray& pixels, int32_t width, int32_t height) {
  return pixels.Allocate(width, height);
}

// Whether a picture of that size is wider or higher than a pixel array holds,
// so that an effect or a merge, which work on one, cannot take it.
constexpr bool TooLargeForPixelArray(int32_t width, int32_t height) {
  return width > PixelArray::kMaxSide || height > PixelArray::kMaxSide;
}

// The message that a picture is too large for this (an effect or a merge
// that works on a pixel array), with its size and the largest: "...: 12001 x
// 2 > 12000 x 12000".
QString TooLargeForPixelArrayText(int32_t width, int32_t height);

// Exchanges the lowest and the third byte of a 24-bit colour; byte 3 of the
// result is always 0.
constexpr uint32_t SwapRedBlue(uint32_t color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// Reads an image file (type detected from its content) into the array, top
// row first, whatever its depth or palette. False, the array untouched, when
// the file is not recognised, cannot be loaded, has no pixels or exceeds the
// size limit.
bool LoadImageFileToPixels(const QString& path, PixelArray& pixels);

// Reads a bitmap the caller keeps into the array: top row first, or bottom
// row first with bottomUp. False for no bitmap or one without pixels.
bool CopyFreeImageToPixels(FIBITMAP* bitmap, PixelArray& pixels, bool bottomUp);

// What an image shows into the array, top row first (bottom row first with
// bottomUp), colour bytes only (an element holds blue, green and red as a
// 32-bit image's pixel does). False, the array untouched, for an empty image
// or one beyond the array's limits.
bool CopyImageToPixels(const QImage& image, PixelArray& pixels, bool bottomUp = false);

// The array into the image from its top-left corner, as far as both reach,
// every pixel written opaque; the image becomes a 32-bit one first when it is
// of another format. False for an empty array or image.
bool CopyPixelsToImage(const PixelArray& pixels, QImage& image);

}  // namespace pictures
