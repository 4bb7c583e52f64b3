#pragma once
// The program's thin layer over the image library (FreeImage): its presence
// test, new white 24-bit bitmaps, reading image files, writing a bitmap to a
// file whose extension names the format (with the palette and transparency
// rules of GIF, PNG and, on request, TIFF), and the two file converters.
// Paths go to the library in the file system's encoding.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct FIBITMAP;

namespace pictures {

// Owns one image bitmap; frees it when replaced or destroyed.
struct DibDeleter {
  void operator()(FIBITMAP* bitmap) const;
};
using Dib = std::unique_ptr<FIBITMAP, DibDeleter>;

// True when the library answers its version query.
bool FreeImageVersion();
// The version text of the library ("" when it does not answer).
QString FreeImageVersionText();

// A new 24-bit bitmap, every byte of its pixels 255 (white); null when the
// library cannot allocate it.
Dib AllocDib(int32_t width, int32_t height);

// The path as the library takes it.
QByteArray PathForImageLibrary(const QString& path);

// The largest image read: each side at most 65535 pixels and 2^28 pixels in
// all (a 16384 x 16384 map, 1 GiB as 32-bit pixels).
constexpr int64_t kMaxImageSide = 65535;
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;
bool ImageSizeWithinBound(int64_t width, int64_t height);

// Reads any image file the library recognises by its content; null when it
// is not recognised, cannot be read, is larger than the bound above or ends
// before the image it declares (a JPEG or an uncompressed BMP cut short,
// which the library would otherwise return part grey or part blank); the
// bitmap keeps its own depth. A picture refused for its size gives that
// size in *oversize (left as it was otherwise), so a caller can say why; a
// name that could not be opened as a file (a folder, a pipe, a file without
// leave to read) gives the reason, naming it, in *unopened.
struct ImageSize {
  int64_t width = 0, height = 0;
};
Dib LoadImageBitmap(const QString& path, ImageSize* oversize = nullptr, QString* unopened = nullptr);
// The same for a picture held in memory in the library's format `format` (a
// FREE_IMAGE_FORMAT value): null when the library cannot read it or when it
// ends before the image it declares (a JPEG cut short, which the library
// would return part grey).
Dib LoadWholeImageFromMemory(int format, const QByteArray& bytes);

// The extension of a picture path as the picture files take it: the last
// three characters when the fourth-last is ".", else the last four; lower case.
QString PictureExtension(const QString& path);
// The path without that extension, the dot kept ("D:\maps\area.png" gives "D:\maps\area.").
QString PictureBaseName(const QString& path);

// The image options, program settings edited by the image options dialog.
struct ImageOptions {
  uint8_t PngTransparency = 255;  // alpha of every palette entry not made transparent
  bool PngWhiteTrans = true;      // entries with red, green and blue all >= 208 fully transparent
  bool PngOptPallette = false;    // NeuQuant instead of Wu
  // Colours (0x00BBGGRR) that keep palette entries of their own when a
  // picture of more colours than a palette holds is quantised: those of them
  // the picture holds are written exactly. The program's are the signal
  // colours and the network-model red, yellow and green.
  std::vector<uint32_t> KeptColours;
};
// The options as the settings hold them.
ImageOptions ProgramImageOptions();
void SetProgramImageOptions(const ImageOptions& options);

enum class ImageSaveStatus { kWritten, kUnknownFormat, kNoLibrary, kWriteFailed, kNoMemory, kStopped };

// Why a picture of width x height pixels could not be saved to path for want
// of memory: "<path>: ", the system's text for it and the size in brackets.
QString NoMemoryForImageText(const QString& path, int64_t width, int64_t height);

// Writes a copy of the bitmap in the format its extension names (bmp, gif,
// ico, jpg/jpeg at good quality, uncompressed tif/tiff, png). GIF and PNG,
// and TIFF when either option is on, are reduced to 256 palette entries with
// a transparency table (a bitmap of at most 256 colours keeps them exactly;
// more are quantised, NeuQuant or Wu as the options say, the kept colours it
// holds with entries of their own); a TIFF whose table makes anything transparent is
// written as RGBA instead (unassociated alpha), one without as its palette.
// The file appears only complete: it is written beside
// the target under a temporary name and renamed. onQuantise runs before the
// slower quantiser (the status text). A failed write (kWriteFailed) gives an
// error naming the file and the system's reason; a bitmap the library could
// not convert for want of memory (kNoMemory, never "no library") gives
// NoMemoryForImageText. goOn (when given) is asked between the steps (the
// 24-bit copy, the palette, the encoding) and before each piece of the file
// is written: a no ends the save there (kStopped), no file written. The
// library's quantiser and encoder run to their end once begun.
ImageSaveStatus SaveBitmapImage(FIBITMAP* bitmap, const QString& path, const ImageOptions& options,
                                const std::function<void()>& onQuantise = {}, QString* error = nullptr,
                                const std::function<bool()>& goOn = {});

// The transparency table of a 256-entry palette under the options.
void BuildTransparencyTable(const uint8_t* paletteRgb /* 256 x (b, g, r, reserved) */, const ImageOptions& options,
                            uint8_t table[256]);

// Reads the source as a TIFF file and writes it as a JPEG file; empty
// optional when the source cannot be read, else whether the write succeeded.
std::optional<bool> ConvertImageFile(const QString& source, const QString& target);
// Reads the source as a PNG file, converts it to 24 bits and writes it as a
// JPEG file. The JPEG goes to a temporary file first; only after it was
// written does it replace the target (which may be the source itself), and
// the source is removed only then.
std::optional<bool> ConvertImageTo24Bit(const QString& source, const QString& target);

// A region of an image (height 0: the whole image) into a 24-bit bitmap. A
// bitmap of the same size and depth takes the copy in place (nothing can
// fail then); otherwise a new bitmap is filled first, the part of the region
// outside the image white, and only then replaces `bitmap`, so a failure
// leaves the caller's bitmap as it was. False when no bitmap could be made.
bool ImageToBitmap(const QImage& image, Dib& bitmap, int32_t x = 0, int32_t y = 0, int32_t width = 0,
                   int32_t height = 0);
// A 32-bit copy of a bitmap of any depth through the library's own reading
// of its header and palette; 16-bit grey samples, which that conversion
// refuses, with each sample's high byte as the grey level. Null when the
// library has no conversion.
Dib ConvertTo32Bits(FIBITMAP* bitmap);
// A bitmap of any depth (with its own palette) into an RGB32 image of its
// size, in place when the image has that size and format already. False, the
// image as it was, for no bitmap or one without pixels.
bool BitmapToImage(FIBITMAP* bitmap, QImage& image);
// The same in bands of rows for a caller whose job can be stopped: goOn is
// asked before each band (the first before any row is converted) and lets
// the window answer; when it says no, false and the image as it was. The
// rows go into a new image, so a stop never leaves one half converted.
constexpr int32_t kConvertBandRows = 256;
bool BitmapToImage(FIBITMAP* bitmap, QImage& image, const std::function<bool()>& goOn);

}  // namespace pictures
