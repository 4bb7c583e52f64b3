#pragma once
// For tests: tile pictures made in memory (one colour, PNG or JPEG) and a
// served folder of tiles laid out as each service's server expects them.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <FreeImage.h>

#include <cstdint>

namespace imagery::testing {

// A w x h picture of one colour (0xRRGGBB) in the format (FIF_PNG, FIF_JPEG, FIF_GIF).
inline QByteArray MakeTilePicture(uint32_t rgb, FREE_IMAGE_FORMAT format = FIF_PNG, int w = 256, int h = 256) {
  FIBITMAP* bitmap = FreeImage_Allocate(w, h, 24);
  for (int y = 0; y < h; ++y) {
    BYTE* line = FreeImage_GetScanLine(bitmap, y);
    for (int x = 0; x < w; ++x) {
      line[3 * x + FI_RGBA_BLUE] = BYTE(rgb & 0xFF);
      line[3 * x + FI_RGBA_GREEN] = BYTE((rgb >> 8) & 0xFF);
      line[3 * x + FI_RGBA_RED] = BYTE((rgb >> 16) & 0xFF);
    }
  }
  FIBITMAP* saved = bitmap;
  if (format == FIF_GIF) saved = FreeImage_ColorQuantize(bitmap, FIQ_WUQUANT);
  FIMEMORY* memory = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(format, saved, memory, format == FIF_JPEG ? JPEG_QUALITYSUPERB : 0);
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(memory, &data, &size);
  QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  FreeImage_CloseMemory(memory);
  if (saved != bitmap) FreeImage_Unload(saved);
  FreeImage_Unload(bitmap);
  return bytes;
}

// A w x h picture whose pixel (x, y), 0-based from the top-left, has the
// colour colourAt(x, y) (0xRRGGBB).
template <typename F>
QByteArray MakePicture(int w, int h, F colourAt, FREE_IMAGE_FORMAT format = FIF_PNG) {
  FIBITMAP* bitmap = FreeImage_Allocate(w, h, 24);
  for (int y = 0; y < h; ++y) {
    BYTE* line = FreeImage_GetScanLine(bitmap, h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint32_t rgb = colourAt(x, y);
      line[3 * x + FI_RGBA_BLUE] = BYTE(rgb & 0xFF);
      line[3 * x + FI_RGBA_GREEN] = BYTE((rgb >> 8) & 0xFF);
      line[3 * x + FI_RGBA_RED] = BYTE((rgb >> 16) & 0xFF);
    }
  }
  FIMEMORY* memory = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(format, bitmap, memory, format == FIF_JPEG ? JPEG_QUALITYSUPERB : 0);
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(memory, &data, &size);
  QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  FreeImage_CloseMemory(memory);
  FreeImage_Unload(bitmap);
  return bytes;
}

inline bool WriteFileMakingFolders(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace imagery::testing
