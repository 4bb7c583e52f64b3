#include "pictures/pixels.h"

#include <FreeImage.h>

#include <algorithm>
#include <utility>

#include "pictures/imagelib.h"

namespace pictures {

bool CopyFreeImageToPixels(FIBITMAP* bitmap, PixelArray& pixels, bool bottomUp) {
  if (!bitmap || !FreeImage_HasPixels(bitmap)) return false;
  const int32_t w = int32_t(FreeImage_GetWidth(bitmap)), h = int32_t(FreeImage_GetHeight(bitmap));
  if (w <= 0 || h <= 0 || w > PixelArray::kMaxSide || h > PixelArray::kMaxSide) return false;
  // Any depth, palette or not, becomes blue, green, red, alpha bytes.
  Dib rgba(FreeImage_ConvertTo32Bits(bitmap));
  if (!rgba) return false;
  PixelArray fresh;
  if (!fresh.Allocate(w, h)) return false;
  for (int32_t y = 1; y <= h; ++y) {
    // The library keeps the bottom row first.
    const int32_t line = bottomUp ? y - 1 : h - y;
    const uint32_t* in = reinterpret_cast<const uint32_t*>(FreeImage_GetScanLine(rgba.get(), line));
    uint32_t* out = fresh.Row(y);
    for (int32_t x = 0; x < w; ++x) out[x] = in[x] & 0x00FFFFFFu;
  }
  pixels = std::move(fresh);
  return true;
}

bool LoadImageFileToPixels(const QString& path, PixelArray& pixels) {
  Dib bitmap = LoadImageBitmap(path);
  return bitmap && CopyFreeImageToPixels(bitmap.get(), pixels, false);
}

bool CopyImageToPixels(const QImage& image, PixelArray& pixels, bool bottomUp) {
  if (image.isNull()) return false;
  const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  PixelArray out;
  if (!out.Allocate(rgb.width(), rgb.height())) return false;
  for (int32_t y = 0; y < rgb.height(); ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
    uint32_t* row = out.Row(bottomUp ? rgb.height() - y : y + 1);
    for (int32_t x = 0; x < rgb.width(); ++x) row[x] = in[x] & 0x00FFFFFFu;
  }
  pixels = std::move(out);
  return true;
}

bool CopyPixelsToImage(const PixelArray& pixels, QImage& image) {
  if (pixels.empty() || image.isNull()) return false;
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  const int32_t w = std::min(pixels.width(), int32_t(image.width()));
  const int32_t h = std::min(pixels.height(), int32_t(image.height()));
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* in = pixels.Row(y + 1);
    auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int32_t x = 0; x < w; ++x) out[x] = 0xFF000000u | in[x];
  }
  return true;
}

}  // namespace pictures
