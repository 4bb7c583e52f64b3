#include "pictures/pixels.h"

#include <FreeImage.h>

#include <algorithm>
#include <utility>

#include "core/texts.h"
#include "pictures/imagelib.h"

namespace pictures {

namespace {
// the picture is too large for this
const char kTooLarge[] =
    "062A0635064806CC0631002006280631062706CC0020062706CC0646002006A9062706310020062806CC06340020062706320020062D062F"
    "002006280632063106AF002006270633062A";
}  // namespace

QString TooLargeForPixelArrayText(int32_t width, int32_t height) {
  return core::ResolveText(kTooLarge) +
         QStringLiteral(": %1 x %2 > %3 x %3").arg(width).arg(height).arg(PixelArray::kMaxSide);
}

bool CopyFreeImageToPixels(FIBITMAP* bitmap, PixelArray& pixels, bool bottomUp) {
  if (!bitmap || !FreeImage_HasPixels(bitmap)) return false;
  const int32_t w = int32_t(FreeImage_GetWidth(bitmap)), h = int32_t(FreeImage_GetHeight(bitmap));
  if (w <= 0 || h <= 0 || w > PixelArray::kMaxSide || h > PixelArray::kMaxSide) return false;
  // A 24- or 32-bit colour bitmap (a picture window's committed image) is
  // read as it is; any other depth, palette or not, is first converted to
  // blue, green, red, alpha bytes. A converted copy is a second image-sized
  // block of fresh memory, whose first touch cost more than the copy itself.
  const unsigned bpp = FreeImage_GetBPP(bitmap);
  const bool direct = FreeImage_GetImageType(bitmap) == FIT_BITMAP && (bpp == 24 || bpp == 32) &&
                      FreeImage_GetRedMask(bitmap) == FI_RGBA_RED_MASK &&
                      FreeImage_GetGreenMask(bitmap) == FI_RGBA_GREEN_MASK &&
                      FreeImage_GetBlueMask(bitmap) == FI_RGBA_BLUE_MASK;
  Dib converted;
  if (!direct) {
    // As the picture shows it: 16-bit grey samples too, which the library's
    // own conversion refuses.
    converted = ConvertTo32Bits(bitmap);
    if (!converted) return false;
  }
  FIBITMAP* source = direct ? bitmap : converted.get();
  const int32_t step = direct ? int32_t(bpp / 8) : 4;
  PixelArray fresh;
  if (!fresh.Allocate(w, h)) return false;
  for (int32_t y = 1; y <= h; ++y) {
    // The library keeps the bottom row first.
    const int32_t line = bottomUp ? y - 1 : h - y;
    const BYTE* in = FreeImage_GetScanLine(source, line);
    uint32_t* out = fresh.Row(y);
    for (int32_t x = 0; x < w; ++x, in += step)
      out[x] = uint32_t(in[FI_RGBA_BLUE]) | uint32_t(in[FI_RGBA_GREEN]) << 8 | uint32_t(in[FI_RGBA_RED]) << 16;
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
