#include "pictures/imagelib.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <FreeImage.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "core/paths.h"
#include "core/system.h"
#include "core/tempfiles.h"
#include "core/programsettings.h"
#include "core/texts.h"

namespace pictures {
namespace {

// ": the image could not be encoded"
const char kNotEncoded[] = "003A0020062A0635064806CC0631002006A9062F06AF06300627063106CC002006460634062F";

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
// and a rename, so a failed write never leaves half a file. goOn (when
// given) is asked before each piece of the file: a no ends the write with no
// file written, and *stopped set.
bool WriteBitmap(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags, const QString& path, QString* error = nullptr,
                 const std::function<bool()>& goOn = {}, bool* stopped = nullptr) {
  FIMEMORY* memory = FreeImage_OpenMemory();
  bool ok = memory && FreeImage_SaveToMemory(format, bitmap, memory, flags) == TRUE;
  BYTE* data = nullptr;
  DWORD size = 0;
  ok = ok && FreeImage_AcquireMemory(memory, &data, &size) == TRUE && size > 0;
  if (!ok) {
    if (error) *error = path + core::ResolveText(kNotEncoded);
  } else {
    bool wentOn = true;
    ok = core::WriteFileAtomically(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                   [&] { return wentOn = !goOn || goOn(); }, error);
    if (!wentOn && stopped) *stopped = true;
  }
  if (memory) FreeImage_CloseMemory(memory);
  return ok;
}

// A picture of at most 256 colours needs no quantiser: its own colours,
// in descending order, make the palette and every pixel keeps its colour
// exactly. White, where the picture has it, is the first entry: a GIF keeps
// only the first transparent entry of the table, and white is the ground.
// Coverage pictures (a scale's few colours on white) are such pictures, and
// the learning quantiser spent most of a save on them only to come close to
// what is already there. Null when there are more colours.
Dib ExactPalette(FIBITMAP* rgb) {
  const unsigned width = FreeImage_GetWidth(rgb), height = FreeImage_GetHeight(rgb);
  // Open addressing over 1024 slots (at most 257 held): a colour is stored
  // plus one so that zero marks an empty slot; index holds its palette entry.
  constexpr unsigned kSlots = 1024;
  std::vector<uint32_t> keys(kSlots, 0);
  std::vector<uint8_t> index(kSlots, 0);
  const auto slotOf = [&keys](uint32_t colour) {
    unsigned slot = (colour * 2654435761u) >> 22;
    while (keys[slot] != 0 && keys[slot] != colour + 1) slot = (slot + 1) & (kSlots - 1);
    return slot;
  };
  const auto colourAt = [](const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; };
  std::vector<uint32_t> colours;
  colours.reserve(257);
  uint32_t previous = 0xFFFFFFFFu;
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* p = FreeImage_GetScanLine(rgb, y);
    for (unsigned x = 0; x < width; ++x, p += 3) {
      const uint32_t colour = colourAt(p);
      if (colour == previous) continue;
      previous = colour;
      const unsigned slot = slotOf(colour);
      if (keys[slot] != 0) continue;
      if (colours.size() == 256) return Dib();
      keys[slot] = colour + 1;
      colours.push_back(colour);
    }
  }
  std::sort(colours.begin(), colours.end(), std::greater<uint32_t>());
  Dib out(FreeImage_Allocate(int(width), int(height), 8));
  if (!out) return out;
  RGBQUAD* palette = FreeImage_GetPalette(out.get());
  for (unsigned i = 0; i < 256; ++i) palette[i] = RGBQUAD{0, 0, 0, 0};
  for (size_t i = 0; i < colours.size(); ++i) {
    const uint32_t c = colours[i];
    palette[i] = RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0};
    index[slotOf(c)] = uint8_t(i);
  }
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* p = FreeImage_GetScanLine(rgb, y);
    BYTE* q = FreeImage_GetScanLine(out.get(), y);
    previous = 0xFFFFFFFFu;
    uint8_t entry = 0;
    for (unsigned x = 0; x < width; ++x, p += 3) {
      const uint32_t colour = colourAt(p);
      if (colour != previous) {
        previous = colour;
        entry = index[slotOf(colour)];
      }
      q[x] = entry;
    }
  }
  FreeImage_SetDotsPerMeterX(out.get(), FreeImage_GetDotsPerMeterX(rgb));
  FreeImage_SetDotsPerMeterY(out.get(), FreeImage_GetDotsPerMeterY(rgb));
  return out;
}

// The picture quantised to a palette in which each colour of `kept`
// (0x00BBGGRR) that the picture holds has an entry of its own, the others
// the quantiser's choice for the rest. The quantisers give a scale's flat
// colours no such place: beside a map of many colours two levels a step
// apart shared one entry and a level's colour came back far off. The kept
// entries come first, in descending order as in ExactPalette, so white, where
// held, is still the first (a GIF's one transparent entry). Null when the
// quantiser fails.
Dib QuantiseKeeping(FIBITMAP* rgb, FREE_IMAGE_QUANTIZE method, const std::vector<uint32_t>& kept) {
  const unsigned width = FreeImage_GetWidth(rgb), height = FreeImage_GetHeight(rgb);
  // The kept colours as the pixels hold them (red in the third byte), each once.
  std::vector<uint32_t> wanted;
  for (uint32_t c : kept) {
    const uint32_t pixel = (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
    if (std::find(wanted.begin(), wanted.end(), pixel) == wanted.end()) wanted.push_back(pixel);
  }
  const auto colourAt = [](const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; };
  // Most pixels of a map are none of them: their low 16 bits already say so.
  std::vector<bool> maybe(1u << 16, false);
  for (uint32_t c : wanted) maybe[c & 0xFFFFu] = true;
  std::vector<uint32_t> held;
  for (unsigned y = 0; y < height && held.size() < wanted.size(); ++y) {
    const BYTE* p = FreeImage_GetScanLine(rgb, y);
    for (unsigned x = 0; x < width; ++x, p += 3) {
      const uint32_t colour = colourAt(p);
      if (maybe[colour & 0xFFFFu] && std::find(wanted.begin(), wanted.end(), colour) != wanted.end() &&
          std::find(held.begin(), held.end(), colour) == held.end())
        held.push_back(colour);
    }
  }
  const unsigned k = unsigned(held.size());
  Dib out(FreeImage_ColorQuantizeEx(rgb, method, int(256 - k), 0, nullptr));
  if (!out || k == 0) return out;
  std::sort(held.begin(), held.end(), std::greater<uint32_t>());
  RGBQUAD* palette = FreeImage_GetPalette(out.get());
  std::memmove(palette + k, palette, (256 - k) * sizeof(RGBQUAD));
  for (unsigned i = 0; i < k; ++i) palette[i] = RGBQUAD{BYTE(held[i]), BYTE(held[i] >> 8), BYTE(held[i] >> 16), 0};
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* p = FreeImage_GetScanLine(rgb, y);
    BYTE* q = FreeImage_GetScanLine(out.get(), y);
    for (unsigned x = 0; x < width; ++x, p += 3) {
      const uint32_t colour = colourAt(p);
      const auto at = maybe[colour & 0xFFFFu] ? std::find(held.begin(), held.end(), colour) : held.end();
      q[x] = at != held.end() ? BYTE(at - held.begin()) : BYTE(q[x] + k);
    }
  }
  return out;
}

// The library reads an image through an open file, never by its name: the
// file is opened once, by OpenRegularFile, so a pipe or a device that bears
// a picture's name is refused at once instead of holding the open.
unsigned ReadFromFile(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  if (size == 0 || count == 0) return 0;
  const qint64 got = static_cast<QFile*>(handle)->read(static_cast<char*>(buffer), qint64(size) * qint64(count));
  return got <= 0 ? 0 : unsigned(got / qint64(size));
}
unsigned NoWrite(void*, unsigned, unsigned, fi_handle) { return 0; }
int SeekInFile(fi_handle handle, long offset, int origin) {
  auto* file = static_cast<QFile*>(handle);
  const qint64 base = origin == SEEK_CUR ? file->pos() : origin == SEEK_END ? file->size() : 0;
  return base + offset >= 0 && file->seek(base + offset) ? 0 : -1;
}
long TellInFile(fi_handle handle) { return long(static_cast<QFile*>(handle)->pos()); }

// Set on the decoding thread when the JPEG decoder reports that the file
// ended before its image did. The decoder then fills the rest of the image
// with grey and returns it as if whole; a complete file never raises this
// report (unlike the decoder's other warnings).
thread_local bool jpegEndedEarly = false;

void OnLibraryMessage(FREE_IMAGE_FORMAT format, const char* message) {
  if (format == FIF_JPEG && message && std::strncmp(message, "Premature end of JPEG", 21) == 0) jpegEndedEarly = true;
}

void ListenToLibraryMessages() {
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_SetOutputMessage(OnLibraryMessage); });
}

// The bitmap `load` decodes, or null when the JPEG decoder reported
// meanwhile that its data ended before the image did.
template <typename Load>
Dib UnlessEndedEarly(Load load) {
  ListenToLibraryMessages();
  jpegEndedEarly = false;
  Dib dib = load();
  if (jpegEndedEarly) dib.reset();
  jpegEndedEarly = false;
  return dib;
}

uint32_t LittleEndianAt(const QByteArray& d, int at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(d[at + i]);
  return v;
}

// True when an uncompressed BMP file is shorter than the pixel rows its
// header declares (the library reads such a file without a word and leaves
// the missing rows as they were allocated). The last row may lack its
// padding. Compressed and unusual headers are left to the library.
bool BmpRowsCutShort(QFile& file) {
  file.seek(0);
  const QByteArray h = file.read(34);
  if (h.size() < 26 || !h.startsWith("BM")) return false;
  const uint32_t offset = LittleEndianAt(h, 10, 4), headerSize = LittleEndianAt(h, 14, 4);
  int64_t width = 0, height = 0, bits = 0;
  if (headerSize == 12) {
    width = LittleEndianAt(h, 18, 2), height = LittleEndianAt(h, 20, 2), bits = LittleEndianAt(h, 24, 2);
  } else if (headerSize >= 40 && h.size() >= 34) {
    const uint32_t compression = LittleEndianAt(h, 30, 4);
    if (compression != 0 && compression != 3 && compression != 6) return false;
    width = int32_t(LittleEndianAt(h, 18, 4)), height = int32_t(LittleEndianAt(h, 22, 4)), bits = LittleEndianAt(h, 28, 2);
  } else {
    return false;
  }
  height = height < 0 ? -height : height;
  if (offset < 14 + headerSize || width <= 0 || height == 0 || bits == 0 ||
      !ImageSizeWithinBound(width, height))
    return false;
  const int64_t stride = (width * bits + 31) / 32 * 4, lastRow = (width * bits + 7) / 8;
  return file.size() < int64_t(offset) + stride * (height - 1) + lastRow;
}

// True for a BMP whose information header is one of the newer, larger ones
// (108 bytes for version 4, 124 for version 5, as image editors write by
// default): the image library refuses those as not recognised.
bool BmpHeaderNewerThanLibrary(QFile& file) {
  file.seek(0);
  const QByteArray h = file.read(18);
  return h.size() == 18 && h.startsWith("BM") && LittleEndianAt(h, 14, 4) > 40;
}

// True when a PNM file (P1 to P6) declares a size beyond the bound or holds
// fewer bytes than its pixels take. The library reads these formats a
// sample at a time with no size check first and no word at the file's end:
// a header of a few bytes declaring 65,280 × 5,280 pixels held the program
// for a minute and gave an image of zeros. A binary file needs every byte
// of its samples; a text file at least one character a sample.
bool PnmCutShortOrTooLarge(QFile& file) {
  file.seek(0);
  const QByteArray h = file.read(1024);
  if (h.size() < 3 || h[0] != 'P' || h[1] < '1' || h[1] > '6') return false;
  const int kind = h[1] - '0';
  qsizetype at = 2;
  // The next number of the header; -1 if none. Whatever is not a digit is
  // skipped before it, comments to their line's end, as the library reads
  // the header.
  const auto number = [&]() -> int64_t {
    for (;;) {
      while (at < h.size() && h[at] != '#' && (h[at] < '0' || h[at] > '9')) ++at;
      if (at < h.size() && h[at] == '#') {
        while (at < h.size() && h[at] != '\n' && h[at] != '\r') ++at;
        continue;
      }
      break;
    }
    int64_t v = -1;
    while (at < h.size() && h[at] >= '0' && h[at] <= '9' && v < (int64_t(1) << 40)) v = (v < 0 ? 0 : v * 10) + (h[at++] - '0');
    return v;
  };
  const int64_t width = number(), height = number();
  const int64_t maxval = kind == 1 || kind == 4 ? 1 : number();
  if (width < 0 || height < 0 || maxval < 0) return false;  // left to the library
  if (!ImageSizeWithinBound(width, height)) return true;
  const int64_t channels = kind == 3 || kind == 6 ? 3 : 1;
  const int64_t start = at + 1;  // one blank ends the header
  int64_t needed = 0;
  if (kind == 4)
    needed = (width + 7) / 8 * height;
  else if (kind >= 5)
    needed = width * height * channels * (maxval > 255 ? 2 : 1);
  else
    needed = width * height * channels;
  return file.size() < start + needed;
}

// An image file opened for the library; ok() false when it is not a regular
// file or cannot be opened.
class ImageFile {
 public:
  explicit ImageFile(const QString& path, QString* why = nullptr)
      : open_(core::OpenRegularFile(file_, core::FindFileNoCase(path), why)) {
    io_.read_proc = ReadFromFile;
    io_.write_proc = NoWrite;
    io_.seek_proc = SeekInFile;
    io_.tell_proc = TellInFile;
  }
  bool ok() const { return open_; }
  FREE_IMAGE_FORMAT Type() {
    file_.seek(0);
    return FreeImage_GetFileTypeFromHandle(&io_, &file_, 16);
  }
  Dib Load(FREE_IMAGE_FORMAT format, int flags) {
    file_.seek(0);
    return Dib(FreeImage_LoadFromHandle(format, &io_, &file_, flags));
  }
  // The whole image, or null when the file ends before the image it
  // declares: a picture cut short is refused rather than shown part grey.
  Dib LoadWhole(FREE_IMAGE_FORMAT format) {
    if (format == FIF_BMP && BmpRowsCutShort(file_)) return Dib();
    if ((format == FIF_PBM || format == FIF_PBMRAW || format == FIF_PGM || format == FIF_PGMRAW ||
         format == FIF_PPM || format == FIF_PPMRAW) &&
        PnmCutShortOrTooLarge(file_))
      return Dib();
    return UnlessEndedEarly([&] { return Load(format, 0); });
  }
  // A BMP with a newer header than the library reads, read by Qt's reader
  // into a 24-bit bitmap; null when that reader cannot read it, when it is
  // cut short, or when it is larger than the bound (its size then in
  // *oversize).
  Dib LoadNewerBmp(ImageSize* oversize) {
    if (!BmpHeaderNewerThanLibrary(file_) || BmpRowsCutShort(file_)) return Dib();
    file_.seek(0);
    QImageReader reader(&file_, "bmp");
    const QSize size = reader.size();
    if (!size.isValid()) return Dib();
    if (!ImageSizeWithinBound(size.width(), size.height())) {
      if (oversize && size.width() > 0 && size.height() > 0) *oversize = ImageSize{size.width(), size.height()};
      return Dib();
    }
    reader.setAllocationLimit(int(kMaxImagePixels * 4 / (1 << 20)));  // megabytes, 32-bit pixels
    const QImage image = reader.read();
    Dib dib;
    if (image.isNull() || image.size() != size || !ImageToBitmap(image, dib)) return Dib();
    return dib;
  }

 private:
  QFile file_;
  bool open_;
  FreeImageIO io_{};
};

Dib LoadAs(FREE_IMAGE_FORMAT format, const QString& path) {
  ImageFile file(path);
  return file.ok() ? file.Load(format, 0) : Dib();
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

bool ImageSizeWithinBound(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

Dib LoadImageBitmap(const QString& path, ImageSize* oversize, QString* unopened) {
  ImageFile file(path, unopened);
  if (!file.ok()) return Dib();
  const FREE_IMAGE_FORMAT type = file.Type();
  if (type == FIF_UNKNOWN) return Dib();
  const auto withinBound = [oversize](FIBITMAP* bitmap) {
    const int64_t width = FreeImage_GetWidth(bitmap), height = FreeImage_GetHeight(bitmap);
    if (ImageSizeWithinBound(width, height)) return true;
    if (oversize && width > 0 && height > 0) *oversize = ImageSize{width, height};
    return false;
  };
  // The size the header declares is checked before any pixel is read: a few
  // bytes could otherwise make the library allocate gigabytes.
  bool headerRead = true;
  if (FreeImage_FIFSupportsNoPixels(type)) {
    const Dib header = file.Load(type, FIF_LOAD_NOPIXELS);
    if (header && !withinBound(header.get())) return Dib();
    headerRead = bool(header);
  }
  Dib dib = headerRead ? file.LoadWhole(type) : Dib();
  if (dib && !withinBound(dib.get())) return Dib();
  // A BMP with a header newer than the library reads (refused as not
  // recognised, though every image editor writes it) is read by Qt's reader.
  if (!dib && type == FIF_BMP) dib = file.LoadNewerBmp(oversize);
  return dib;
}

Dib LoadWholeImageFromMemory(int format, const QByteArray& bytes) {
  FIMEMORY* memory =
      FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData())), DWORD(bytes.size()));
  if (!memory) return Dib();
  Dib dib = UnlessEndedEarly([&] { return Dib(FreeImage_LoadFromMemory(FREE_IMAGE_FORMAT(format), memory, 0)); });
  FreeImage_CloseMemory(memory);
  return dib;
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
  ImageOptions o{s.PngTransparency, s.PngWhiteTrans != 0, s.PngOptPallette != 0, {}};
  for (const core::RgbColor& c : s.SignalColors)
    o.KeptColours.push_back(uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16);
  o.KeptColours.insert(o.KeptColours.end(), {0x0000FFu, 0x00FFFFu, 0x00FF00u});  // network-model red, yellow, green
  return o;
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

QString NoMemoryForImageText(const QString& path, int64_t width, int64_t height) {
  return path + QStringLiteral(": ") + core::SystemReasonText(ENOMEM) + QStringLiteral(" (") +
         QString::number(width) + QStringLiteral(" x ") + QString::number(height) + QLatin1Char(')');
}

ImageSaveStatus SaveBitmapImage(FIBITMAP* bitmap, const QString& path, const ImageOptions& o,
                                const std::function<void()>& onQuantise, QString* error,
                                const std::function<bool()>& goOn) {
  const auto stopped = [&] { return goOn && !goOn(); };
  const Format* format = FormatOf(path);
  if (!format) return ImageSaveStatus::kUnknownFormat;
  if (!bitmap) return ImageSaveStatus::kNoLibrary;
  // A copy the library makes of a bitmap it can convert fails only for want
  // of memory (a picture of many thousand pixels a side): said so, with the
  // size, where it was called a missing library.
  const auto noMemory = [&] {
    if (error) *error = NoMemoryForImageText(path, FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap));
    return ImageSaveStatus::kNoMemory;
  };
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
  const bool convertible = type == FIT_BITMAP || type == FIT_UINT16 || type == FIT_RGB16 || type == FIT_RGBA16;
  // 16-bit grey samples, which the library's 24-bit conversion refuses, as
  // the picture shows them.
  const Dib wide = type == FIT_UINT16 ? ConvertTo32Bits(bitmap) : Dib();
  Dib image(FreeImage_ConvertTo24Bits(wide ? wide.get() : bitmap));
  if (!image) return convertible ? noMemory() : ImageSaveStatus::kNoLibrary;
  if (stopped()) return ImageSaveStatus::kStopped;
  const bool palette = format->format == FIF_GIF || format->format == FIF_PNG ||
                       (format->format == FIF_TIFF && (o.PngWhiteTrans || o.PngOptPallette));
  if (palette) {
    Dib quantised = ExactPalette(image.get());
    if (!quantised) {
      if (stopped()) return ImageSaveStatus::kStopped;
      if (o.PngOptPallette && onQuantise) onQuantise();
      const FREE_IMAGE_QUANTIZE method = o.PngOptPallette ? FIQ_NNQUANT : FIQ_WUQUANT;
      quantised = QuantiseKeeping(image.get(), method, o.KeptColours);
    }
    if (quantised) {
      image = std::move(quantised);
      uint8_t table[256];
      const RGBQUAD* entries = FreeImage_GetPalette(image.get());
      uint8_t rgb[256 * 4] = {};
      const unsigned count = std::min(256u, FreeImage_GetColorsUsed(image.get()));
      if (entries) std::memcpy(rgb, entries, count * sizeof(RGBQUAD));
      BuildTransparencyTable(rgb, o, table);
      if (format->format != FIF_TIFF) {
        FreeImage_SetTransparencyTable(image.get(), table, 256);
      } else if (std::any_of(table, table + 256, [](uint8_t a) { return a != 255; })) {
        // A TIFF has no palette with transparency (a second sample without its
        // ExtraSamples tag, which readers warn of): the colours of the palette
        // with their transparency become RGBA, the alpha marked unassociated.
        FreeImage_SetTransparencyTable(image.get(), table, 256);
        Dib rgba(FreeImage_ConvertTo32Bits(image.get()));
        if (!rgba) return noMemory();
        image = std::move(rgba);
      }
    }
  }
  if (stopped()) return ImageSaveStatus::kStopped;
  bool stoppedWriting = false;
  if (WriteBitmap(image.get(), format->format, format->flags, path, error, goOn, &stoppedWriting))
    return ImageSaveStatus::kWritten;
  return stoppedWriting ? ImageSaveStatus::kStopped : ImageSaveStatus::kWriteFailed;
}

std::optional<bool> ConvertImageFile(const QString& source, const QString& target) {
  Dib image = LoadAs(FIF_TIFF, source);
  if (!image) return std::nullopt;
  return WriteBitmap(image.get(), FIF_JPEG, JPEG_QUALITYGOOD, target);
}

std::optional<bool> ConvertImageTo24Bit(const QString& source, const QString& target) {
  Dib image = LoadAs(FIF_PNG, source);
  if (!image) return std::nullopt;
  // The library's own conversion refuses 16-bit grey; its high bytes are
  // taken as grey levels, as the picture reader shows such a file.
  const Dib wide = FreeImage_GetImageType(image.get()) == FIT_UINT16 ? ConvertTo32Bits(image.get()) : Dib();
  Dib rgb(FreeImage_ConvertTo24Bits(wide ? wide.get() : image.get()));
  if (!rgb || !WriteBitmap(rgb.get(), FIF_JPEG, JPEG_QUALITYGOOD, target)) return false;
  const QString sourceFound = core::FindFileNoCase(source);
  if (QFileInfo(sourceFound) != QFileInfo(target)) QFile::remove(sourceFound);
  return true;
}

namespace {

// Rows of RGB32 pixels into a 24-bit bitmap of the same size (bottom row first there).
void ImageRowsToBitmap(const QImage& image, int32_t x0, int32_t y0, int32_t width, int32_t height, FIBITMAP* dib) {
  for (int32_t r = 0; r < height; ++r) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(image.constScanLine(y0 + r)) + x0;
    BYTE* out = FreeImage_GetScanLine(dib, unsigned(height - 1 - r));
    for (int32_t c = 0; c < width; ++c) {
      const uint32_t p = in[c];
      out[0] = BYTE(p);
      out[1] = BYTE(p >> 8);
      out[2] = BYTE(p >> 16);
      out += 3;
    }
  }
}

}  // namespace

Dib ConvertTo32Bits(FIBITMAP* bitmap) {
  if (FreeImage_GetImageType(bitmap) != FIT_UINT16) return Dib(FreeImage_ConvertTo32Bits(bitmap));
  const Dib grey(FreeImage_ConvertTo8Bits(bitmap));
  return grey ? Dib(FreeImage_ConvertTo32Bits(grey.get())) : Dib();
}

bool ImageToBitmap(const QImage& source, Dib& bitmap, int32_t x, int32_t y, int32_t width, int32_t height) {
  const QImage image =
      source.format() == QImage::Format_RGB32 || source.isNull() ? source : source.convertToFormat(QImage::Format_RGB32);
  if (height == 0) {
    x = y = 0;
    width = image.width();
    height = image.height();
  }
  FIBITMAP* previous = bitmap.get();
  const bool reuse = previous && FreeImage_GetBPP(previous) == 24 && FreeImage_GetImageType(previous) == FIT_BITMAP &&
                     int32_t(FreeImage_GetWidth(previous)) == width && int32_t(FreeImage_GetHeight(previous)) == height &&
                     FreeImage_HasPixels(previous);
  const QRect whole(x, y, width, height);
  if (reuse && whole == whole.intersected(image.rect())) {
    ImageRowsToBitmap(image, x, y, width, height, previous);
    return true;
  }
  Dib fresh = AllocDib(width, height);
  if (!fresh) return false;
  // The part of the region that lies on the image is copied; the rest stays white.
  const QRect region = whole.intersected(image.rect());
  if (!region.isEmpty()) {
    if (region == whole) {
      ImageRowsToBitmap(image, x, y, width, height, fresh.get());
    } else {
      QImage white(width, height, QImage::Format_RGB32);
      white.fill(0xFFFFFFFFu);
      for (int32_t r = region.top(); r <= region.bottom(); ++r)
        std::memcpy(white.scanLine(r - y) + size_t(region.left() - x) * 4, image.constScanLine(r) + size_t(region.left()) * 4,
                    size_t(region.width()) * 4);
      ImageRowsToBitmap(white, 0, 0, width, height, fresh.get());
    }
  }
  bitmap = std::move(fresh);
  return true;
}

namespace {

// The bitmap's rows into `target` (its size, RGB32, top row first), asking
// goOn (when given) before each band of rows; false when there is no
// conversion of the bitmap's depth or goOn said no.
bool ConvertRows(FIBITMAP* bitmap, QImage& target, const std::function<bool()>& goOn) {
  const int32_t w = int32_t(FreeImage_GetWidth(bitmap)), h = int32_t(FreeImage_GetHeight(bitmap));
  const bool direct = FreeImage_GetBPP(bitmap) == 24 && FreeImage_GetImageType(bitmap) == FIT_BITMAP;
  Dib rgba;
  if (!direct) {
    if (goOn && !goOn()) return false;
    rgba = ConvertTo32Bits(bitmap);
    if (!rgba) return false;
  }
  for (int32_t top = 0; top < h; top += kConvertBandRows) {
    if (goOn && !goOn()) return false;
    const int32_t bottom = std::min(h, top + kConvertBandRows);
    for (int32_t r = top; r < bottom; ++r) {
      uint32_t* out = reinterpret_cast<uint32_t*>(target.scanLine(r));
      if (direct) {
        const BYTE* in = FreeImage_GetScanLine(bitmap, unsigned(h - 1 - r));
        for (int32_t c = 0; c < w; ++c, in += 3) out[c] = 0xFF000000u | (uint32_t(in[2]) << 16) | (uint32_t(in[1]) << 8) | in[0];
      } else {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(FreeImage_GetScanLine(rgba.get(), unsigned(h - 1 - r)));
        for (int32_t c = 0; c < w; ++c) out[c] = 0xFF000000u | in[c];
      }
    }
  }
  return true;
}

bool HasPixelRows(FIBITMAP* bitmap) {
  return bitmap && int32_t(FreeImage_GetWidth(bitmap)) > 0 && int32_t(FreeImage_GetHeight(bitmap)) > 0 &&
         FreeImage_HasPixels(bitmap);
}

}  // namespace

bool BitmapToImage(FIBITMAP* bitmap, QImage& image) {
  if (!HasPixelRows(bitmap)) return false;
  const int32_t w = int32_t(FreeImage_GetWidth(bitmap)), h = int32_t(FreeImage_GetHeight(bitmap));
  const bool inPlace = image.width() == w && image.height() == h && image.format() == QImage::Format_RGB32;
  QImage target = inPlace ? std::move(image) : QImage(w, h, QImage::Format_RGB32);
  const bool ok = !target.isNull() && ConvertRows(bitmap, target, {});
  if (ok || inPlace) image = std::move(target);
  return ok;
}

bool BitmapToImage(FIBITMAP* bitmap, QImage& image, const std::function<bool()>& goOn) {
  if (!HasPixelRows(bitmap)) return false;
  QImage target(int32_t(FreeImage_GetWidth(bitmap)), int32_t(FreeImage_GetHeight(bitmap)), QImage::Format_RGB32);
  if (target.isNull() || !ConvertRows(bitmap, target, goOn)) return false;
  image = std::move(target);
  return true;
}

}  // namespace pictures
