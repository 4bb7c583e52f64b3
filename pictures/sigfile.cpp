/*
 * Converts signal layers between memory and their file bytes, and checks them on the way in.
 * Saving encodes header and grid into one buffer and hands it to an atomic write; loading reads
 * the file under a size limit and passes the bytes to DecodeSigFile, which does the checking of
 * the content. The encoder's field order and the decoder's offsets describe the same layout and
 * must change together. SignalLayerFitsPicture is a separate test that loading does not make, so a
 * caller has to ask for it.
 */
#include "pictures/sigfile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstring>

#include "core/paths.h"
#include "core/rounding.h"
#include "core/tempfiles.h"
#include "core/texts.h"

namespace pictures {
namespace {

// Why a signal layer file is refused or not written.
// "shorter than a signal layer header (30 bytes)"
const char kShorterThanHeader[] =
    "06A90648062A06270647200C062A0631002006270632002006330631062206CC0646062F00200644062706CC06470020063306CC06AF0646"
    "06270644002000280033003000200628062706CC062A0029002006270633062A";
// "not a signal layer file (wrong magic)"
const char kNotASignalLayer[] =
    "0641062706CC064400200644062706CC06470020063306CC06AF0646062706440020064606CC0633062A0020002806460634062706460020"
    "06460627062F06310633062A0029";
// "grid bounds %1 x %2 out of range"
const char kGridBoundsOutOfRange[] =
    "062D062F0648062F00200634062806A90647002000250031002000780020002500320020062E06270631062C00200627063200200645062D"
    "062F0648062F0647002006270633062A";
// "cell size %1 out of range"
const char kCellSizeOutOfRange[] =
    "06270646062F0627063206470020062E0627064606470020002500310020062E06270631062C00200627063200200645062D062F0648062F"
    "0647002006270633062A";
// "%1 bytes long, a %2 x %3 grid needs %4"
const char kWrongLength[] =
    "06370648064400200641062706CC064400200025003100200628062706CC062A002006270633062A0020064800200634062806A906470020"
    "002500320020007800200025003300200628064700200025003400200628062706CC062A0020064606CC062706320020062F06270631062F";
// "not enough memory for the grid"
const char kNoMemory[] =
    "062D0627064106380647002006280631062706CC00200634062806A90647002006A90627064106CC0020064606CC0633062A";
// "%1: the old signal layer file cannot be removed"
const char kOldNotRemoved[] =
    "00250031003A00200641062706CC064400200644062706CC06470020063306CC06AF06460627064400200642062F06CC064506CC0020062D"
    "0630064100200646064506CC200C06340648062F";
// "%1: too long for a signal layer file"
const char kTooLong[] =
    "00250031003A002006280631062706CC002006CC06A900200641062706CC064400200644062706CC06470020063306CC06AF064606270644"
    "0020062806CC06340020062706320020062D062F0020062806440646062F002006270633062A";
// "%1: cannot be read"
const char kCannotBeRead[] = "00250031003A0020062E064806270646062F064700200646064506CC200C06340648062F";
// "%1: this signal layer is for a picture of another size (a grid of %2 x %3
// cells of %4 pixels; the picture %5 is %6 x %7 pixels) and is not read"
const char kMadeForAnotherSize[] =
    "00250031003A0020062706CC064600200644062706CC06470020063306CC06AF064606270644002006280631062706CC0020062A06350648"
    "06CC063106CC002006280647002006270646062F0627063206470020062F06CC06AF0631002006270633062A002000280634062806A90647"
    "002000250032002000780020002500330020062E062706460647200C062706CC0020062806270020062E062706460647200C0647062706CC"
    "0020002500340020067E06CC06A90633064406CC061B0020062A0635064806CC063100200025003500200025003600200078002000250037"
    "0020067E06CC06A906330644002006270633062A0029002006480020062E064806270646062F0647002006460634062F";

// Going through a byte buffer in fixed little-endian order makes the file the same on every host.
void PutI16(QByteArray& out, int16_t v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}
// The float's bit pattern is copied into an integer, not converted, so the value survives a round
// trip exactly and only the byte order is handled.
void PutF32(QByteArray& out, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  char b[4];
  qToLittleEndian(u, b);
  out.append(b, 4);
}
int16_t GetI16(const char* p) { return qFromLittleEndian<int16_t>(p); }
float GetF32(const char* p) {
  const uint32_t u = qFromLittleEndian<uint32_t>(p);
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

}  // namespace

// The length is tested first, so the magic is never read beyond a short buffer.
bool HasSigMagic(const QByteArray& head) {
  return head.size() >= kSigHeaderBytes && GetI16(head.constData()) == kSignalMagic;
}

// Writes what it is given without checking it: SaveSigFile makes sure beforehand that the bounds
// match the grid and that the magic is set. The fields add up to 2 * 2 + 5 * 4 + 3 * 2 = 30 bytes.
QByteArray EncodeSigFile(const SignalLayerHeader& h, const SignalGrid& grid) {
  QByteArray out;
  out.reserve(int(kSigHeaderBytes + 2 * qint64(grid.Values().size())));
  PutI16(out, h.Magic);
  PutI16(out, h.DisplayKind);
  PutF32(out, h.BaseLevel);
  PutF32(out, h.FieldStrengthOffset);
  PutF32(out, h.FrequencyMHz);
  PutF32(out, h.LevelOffset);
  PutF32(out, h.ValueOffset);
  PutI16(out, h.w);
  PutI16(out, h.h);
  PutI16(out, h.pix);
  for (int16_t v : grid.Values()) PutI16(out, v);
  return out;
}

// The path serves only to name the file in errors. The tests run from the cheapest up, and the
// length is checked before any grid is allocated, so a damaged header cannot ask for memory that
// the file does not back with data.
bool DecodeSigFile(const QByteArray& bytes, const QString& path, SignalLayerHeader* header, SignalGrid* grid,
                   QString* error) {
  auto fail = [&](const QString& what) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, what);
    return false;
  };
  if (bytes.size() < kSigHeaderBytes) return fail(core::ResolveText(kShorterThanHeader));
  const char* p = bytes.constData();
  SignalLayerHeader h;
  h.Magic = GetI16(p);
  h.DisplayKind = GetI16(p + 2);
  h.BaseLevel = GetF32(p + 4);
  h.FieldStrengthOffset = GetF32(p + 8);
  h.FrequencyMHz = GetF32(p + 12);
  h.LevelOffset = GetF32(p + 16);
  h.ValueOffset = GetF32(p + 20);
  h.w = GetI16(p + 24);
  h.h = GetI16(p + 26);
  h.pix = GetI16(p + 28);
  if (h.Magic != kSignalMagic) return fail(core::ResolveText(kNotASignalLayer));
  // The signs need their own test: bounds of -2 and -2 would multiply to one cell. The cell limit
  // is needed as well, since 32767 x 32767 passes both single bounds but makes 2^30 cells, above
  // the 2^28 allowed.
  const qint64 cells = qint64(h.w + 1) * qint64(h.h + 1);
  if (h.w < 0 || h.w > kMaxSigUpperBound || h.h < 0 || h.h > kMaxSigUpperBound || cells > kMaxSigCells)
    return fail(core::ResolveText(kGridBoundsOutOfRange).arg(h.w).arg(h.h));
  if (h.pix < 1 || h.pix > kMaxSigCellPixels) return fail(core::ResolveText(kCellSizeOutOfRange).arg(h.pix));
  const qint64 expected = kSigHeaderBytes + 2 * cells;
  // Bounds 1 and 2 mean 2 x 3 = 6 cells and 30 + 12 = 42 bytes. A longer file is refused like a
  // shorter one, and the reading loop below relies on this match to stay inside the buffer.
  if (bytes.size() != expected)
    return fail(core::ResolveText(kWrongLength).arg(bytes.size()).arg(h.w + 1).arg(h.h + 1).arg(expected));
  // Filled apart from the caller's grid, which is replaced only once nothing can fail any more.
  SignalGrid g;
  if (!g.Redim(h.w, h.h)) return fail(core::ResolveText(kNoMemory));
  const char* q = p + kSigHeaderBytes;
  for (int16_t& v : g.Values()) {
    v = GetI16(q);
    q += 2;
  }
  *header = h;
  *grid = std::move(g);
  return true;
}

// Bounds of 0 are not written here, although DecodeSigFile accepts them.
bool SaveSigFile(const QString& path, SignalLayerHeader& header, const SignalGrid& grid, QString* error) {
  if (error) error->clear();
  const bool write = header.pix > 0 && header.w > 0 && header.h > 0 && grid.UpperColumn() == header.w &&
                     grid.UpperRow() == header.h;
  if (!write) {
    // With nothing to write, an old file must not stay behind and pass for the current layer. The
    // result is false either way; only a failed removal puts text into error.
    const QString existing = core::FindFileNoCase(path);
    if (QFile::exists(existing) && !QFile::remove(existing)) {
      if (error) *error = core::ResolveText(kOldNotRemoved).arg(existing);
    }
    return false;
  }
  // This changes the caller's header, and the change stays even if the write then fails.
  header.Magic = kSignalMagic;
  return core::WriteFileAtomically(path, EncodeSigFile(header, grid), error);
}

bool SignalLayerFitsPicture(const SignalLayerHeader& header, int32_t width, int32_t height) {
  // Guards the division below.
  if (header.pix <= 0) return false;
  // With cells of 8 pixels, a width of 100 gives 12.5, rounded to 12, so the upper bound is 11;
  // 108 gives 13.5, rounded to 14, so it is 13.
  const auto upper = [&](int32_t pixels) { return core::RoundHalfEven(double(pixels) / header.pix) - 1; };
  return header.w == upper(width) && header.h == upper(height);
}

// The header holds upper bounds counted from 0, so 1 is added to show numbers of cells. The
// arguments must keep the order of the text's placeholders.
QString SignalLayerMisfitMessage(const QString& sigPath, const SignalLayerHeader& header, const QString& picturePath,
                                 int32_t width, int32_t height) {
  // One pass: a "%2" in a file's name stays part of the name.
  return core::ResolveText(kMadeForAnotherSize)
      .arg(QDir::toNativeSeparators(sigPath), QString::number(int32_t(header.w) + 1),
           QString::number(int32_t(header.h) + 1), QString::number(header.pix), QDir::toNativeSeparators(picturePath),
           QString::number(width), QString::number(height));
}

bool LoadSigFile(const QString& path, SignalLayerHeader& header, SignalGrid& grid, QString* error) {
  if (error) error->clear();
  QFile file;
  // The error stays empty here, which lets a caller tell a layer that is not there from one that
  // was refused.
  if (!core::OpenFileIfExists(file, path)) return false;
  const qint64 size = file.size();
  const qint64 largest = kSigHeaderBytes + 2 * kMaxSigCells;
  QByteArray bytes;
  // The size test spares reading a file that is too long anyway; the limit is passed on as well,
  // so the read itself is bounded too.
  if (size > largest || !core::ReadWholeWithin(file, largest, bytes)) {
    if (error) *error = core::ResolveText(kTooLong).arg(file.fileName());
    return false;
  }
  // Catches a read that ended early, or a file whose length changed after its size was taken.
  if (bytes.size() != size) {
    if (error) *error = core::ResolveText(kCannotBeRead).arg(file.fileName());
    return false;
  }
  return DecodeSigFile(bytes, file.fileName(), &header, &grid, error);
}

}  // namespace pictures
