// Feeds arbitrary bytes, as the image file of a picture a project names, to
// the picture's loading: the image library decodes whatever format the bytes
// look like (BMP, JPEG, PNG, GIF, TIFF, ...). It must never crash nor read an
// image beyond the size bound; an image that loads has the size its bitmap
// declares, and the pixel-array reading agrees with it.
#include <QFile>
#include <QTemporaryDir>

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>

#include "core/pixelarray.h"
#include "pictures/imagelib.h"
#include "pictures/pictureset.h"
#include "pictures/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("picture.img"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  f.close();
  pictures::Picture picture;
  if (picture.Load(path)) {
    const int64_t w = FreeImage_GetWidth(picture.dib.get()), h = FreeImage_GetHeight(picture.dib.get());
    if (!pictures::ImageSizeWithinBound(w, h)) __builtin_trap();
    if (picture.image.width() != w || picture.image.height() != h) __builtin_trap();
    core::PixelArray pixels;
    if (pictures::LoadImageFileToPixels(path, pixels) && (pixels.width() != w || pixels.height() != h)) __builtin_trap();
  }
  return 0;
}
