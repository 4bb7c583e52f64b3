#include "pictures/imagelib.h"

#include <QFile>
#include <QFileInfo>

#include <FreeImage.h>

#include <cstring>

#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/programsettings.h"

namespace pictures {
namespace {

struct Format {
  const char* extension;
  FREE_IMAGE_FORMAT format;
  int flags;
};
// Save flags: JPEG_QUALITYGOOD (256) for JPEG, TIFF_NONE (2048) for TIFF.
constexpr Format kFormats[] = {
    {"bmp", FIF_BMP, 0},           {"gif", FIF_GIF, 0},           {"ico", FIF_ICO, 0},
    {"jpg", FIF_JPEG, JPEG_QUALITYGOOD}, {"jpeg", FIF_JPEG, JPEG_QUALITYGOOD},
    {"tif", FIF_TIFF, TIFF_NONE},  {"tiff", FIF_TIFF, TIFF_NONE}, {"png", FIF_PNG, 0},
};

const Format* FormatOf(const QString& path) {
  const QString ext = PictureExtension(path);
  for (const Format& f : kFormats)
    if (ext == QLatin1String(f.extension)) return &f;
  return nullptr;
}

// Encodes the bitmap in memory and writes the bytes through a temporary file
// and a rename, so a failed write never leaves half a file.
bool WriteBitmap(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags, const QString& path) {
  FIMEMORY* memory = FreeImage_OpenMemory();
  if (!memory) return false;
  bool ok = FreeImage_SaveToMemory(format, bitmap, memory, flags) == TRUE;
  if (ok) {
    BYTE* data = nullptr;
    DWORD size = 0;
    ok = FreeImage_AcquireMemory(memory, &data, &size) == TRUE && size > 0 &&
         core::WriteFileAtomically(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  }
  FreeImage_CloseMemory(memory);
  return ok;
}

Dib LoadAs(FREE_IMAGE_FORMAT format, const QString& path) {
  const QString found = core::FindFileNoCase(path);
  return Dib(FreeImage_Load(format, PathForImageLibrary(found).constData(), 0));
}

}  // namespace

void DibDeleter::operator()(FIBITMAP* bitmap) const {
  if (bitmap) FreeImage_Unload(bitmap);
}

bool FreeImageVersion() { return !FreeImageVersionText().isEmpty(); }

QString FreeImageVersionText() {
  const char* v = FreeImage_GetVersion();
  return v ? QString::fromLatin1(v) : QString();
}

Dib AllocDib(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return Dib();
  Dib dib(FreeImage_Allocate(width, height, 24));
  if (!dib) return dib;
  BYTE* bits = FreeImage_GetBits(dib.get());
  if (bits) std::memset(bits, 255, size_t(FreeImage_GetPitch(dib.get())) * size_t(height));
  return dib;
}

QByteArray PathForImageLibrary(const QString& path) { return QFile::encodeName(path); }

Dib LoadImageBitmap(const QString& path) {
  const QString found = core::FindFileNoCase(path);
  const QByteArray name = PathForImageLibrary(found);
  const FREE_IMAGE_FORMAT type = FreeImage_GetFileType(name.constData(), 16);
  if (type == FIF_UNKNOWN) return Dib();
  return Dib(FreeImage_Load(type, name.constData(), 0));
}

QString PictureExtension(const QString& path) {
  const qsizetype n = path.size();
  if (n >= 4 && path[n - 4] == QLatin1Char('.')) return path.right(3).toLower();
  return path.right(4).toLower();
}

QString PictureBaseName(const QString& path) {
  const qsizetype n = path.size();
  return path.left(n - ((n >= 4 && path[n - 4] == QLatin1Char('.')) ? 3 : 4));
}

ImageOptions ProgramImageOptions() {
  const core::ProgramSettingsRecord& s = core::ProgramSettings();
  return ImageOptions{s.PngTransparency, s.PngWhiteTrans != 0, s.PngOptPallette != 0};
}

void SetProgramImageOptions(const ImageOptions& o) {
  core::ProgramSettingsRecord& s = core::ProgramSettings();
  s.PngTransparency = o.PngTransparency;
  s.PngWhiteTrans = o.PngWhiteTrans ? -1 : 0;
  s.PngOptPallette = o.PngOptPallette ? -1 : 0;
}

void BuildTransparencyTable(const uint8_t* palette, const ImageOptions& o, uint8_t table[256]) {
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = palette + 4 * i;  // blue, green, red, reserved
    const bool white = e[0] >= 208 && e[1] >= 208 && e[2] >= 208;
    table[i] = (o.PngWhiteTrans && white) ? 0 : o.PngTransparency;
  }
}

ImageSaveStatus SaveBitmapImage(FIBITMAP* bitmap, const QString& path, const ImageOptions& o,
                                const std::function<void()>& onQuantise) {
  const Format* format = FormatOf(path);
  if (!format) return ImageSaveStatus::kUnknownFormat;
  if (!bitmap) return ImageSaveStatus::kNoLibrary;
  Dib image(FreeImage_ConvertTo24Bits(bitmap));
  if (!image) return ImageSaveStatus::kNoLibrary;
  const bool palette = format->format == FIF_GIF || format->format == FIF_PNG ||
                       (format->format == FIF_TIFF && (o.PngWhiteTrans || o.PngOptPallette));
  if (palette) {
    if (o.PngOptPallette && onQuantise) onQuantise();
    Dib quantised(FreeImage_ColorQuantizeEx(image.get(), o.PngOptPallette ? FIQ_NNQUANT : FIQ_WUQUANT, 256, 0, nullptr));
    if (quantised) {
      image = std::move(quantised);
      uint8_t table[256];
      const RGBQUAD* entries = FreeImage_GetPalette(image.get());
      uint8_t rgb[256 * 4] = {};
      const unsigned count = std::min(256u, FreeImage_GetColorsUsed(image.get()));
      if (entries) std::memcpy(rgb, entries, count * sizeof(RGBQUAD));
      BuildTransparencyTable(rgb, o, table);
      FreeImage_SetTransparencyTable(image.get(), table, 256);
    }
  }
  return WriteBitmap(image.get(), format->format, format->flags, path) ? ImageSaveStatus::kWritten
                                                                       : ImageSaveStatus::kWriteFailed;
}

std::optional<bool> ConvertImageFile(const QString& source, const QString& target) {
  Dib image = LoadAs(FIF_TIFF, source);
  if (!image) return std::nullopt;
  return WriteBitmap(image.get(), FIF_JPEG, JPEG_QUALITYGOOD, target);
}

std::optional<bool> ConvertImageTo24Bit(const QString& source, const QString& target) {
  Dib image = LoadAs(FIF_PNG, source);
  if (!image) return std::nullopt;
  Dib rgb(FreeImage_ConvertTo24Bits(image.get()));
  if (!rgb || !WriteBitmap(rgb.get(), FIF_JPEG, JPEG_QUALITYGOOD, target)) return false;
  const QString sourceFound = core::FindFileNoCase(source);
  if (QFileInfo(sourceFound) != QFileInfo(target)) QFile::remove(sourceFound);
  return true;
}

}  // namespace pictures
