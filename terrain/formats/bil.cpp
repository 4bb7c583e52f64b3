#include "terrain/formats/bil.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <new>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"

namespace terrain::bil {

using core::LeadingNumber;

namespace {

// The most of a header or world file read: a few lines of keys and numbers,
// held many times over. Read whole, a companion padded to gigabytes was held
// in memory to its last byte.
constexpr qint64 kMaxCompanionBytes = 64 * 1024;

}  // namespace

QStringList CompleteLines(const QByteArray& bytes, int dropAtOrBelow) {
  QStringList lines;
  QString line;
  for (char ch : bytes) {
    const uchar u = uchar(ch);
    if (u == '\n') {
      lines << line;
      line.clear();
    } else if (u > dropAtOrBelow) {
      line += QChar(u);
    }
  }
  return lines;  // the text after the last line feed is not read
}

Header ParseHeader(const QByteArray& bytes) {
  Header h;
  for (const QString& line : CompleteLines(bytes, 31)) {
    const int space = line.indexOf(QLatin1Char(' '), 1);
    if (space < 1) continue;
    const QString key = line.left(space).trimmed().toUpper();
    const QString value = line.mid(space + 1).trimmed().toUpper();
    if (key == QLatin1String("NROWS")) h.rowsLast = int64_t(core::RoundHalfEven(LeadingNumber(value))) - 1;
    else if (key == QLatin1String("NCOLS")) h.colsLast = int64_t(core::RoundHalfEven(LeadingNumber(value))) - 1;
    else if (key == QLatin1String("CELLSIZE")) h.cellSize = LeadingNumber(value);
    else if (key == QLatin1String("XLLCENTER")) h.xllCenter = LeadingNumber(value);
    else if (key == QLatin1String("YLLCENTER")) h.yllCenter = LeadingNumber(value);
    else if (key == QLatin1String("NBITS")) h.nbits = int16_t(core::RoundHalfEven(LeadingNumber(value)));
    else if (key == QLatin1String("PIXELTYPE")) h.pixelType = value;
    else if (key == QLatin1String("BYTEORDER")) h.accepted = h.accepted && (value == QLatin1String("I") || value == QLatin1String("LSBFIRST"));
    else if (key == QLatin1String("LAYOUT")) h.accepted = h.accepted && value == QLatin1String("BIL");
    else if (key == QLatin1String("NBANDS")) h.accepted = h.accepted && value == QLatin1String("1");
    if (!h.accepted) break;
  }
  return h;
}

double Raster::Sample(int32_t column, int32_t row) const {
  const uchar* d = reinterpret_cast<const uchar*>(data.constData());
  const qint64 i = qint64(row) * (colsLast + 1) + column;
  if (bits == 8) return d[i];
  if (bits == 16) return double(int16_t(d[2 * i] | d[2 * i + 1] << 8));
  float f;
  std::memcpy(&f, d + 4 * i, 4);  // little-endian IEEE float on this platform
  return f;
}

bool ReadRaster(const QString& path, Raster* out) {
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  const QString header = path.left(dot + 1) + QStringLiteral("hdr");
  QString world = path.left(dot + 1) + QStringLiteral("blw");
  if (!core::FileExists(path) || !core::FileExists(header)) return false;
  if (!core::FileExists(world)) world.clear();

  QFile hf(core::FindFileNoCase(header));
  if (!core::OpenRegularFile(hf)) return false;
  const Header h = ParseHeader(hf.read(kMaxCompanionBytes));
  hf.close();
  if (!h.accepted) return false;

  Raster r;
  r.rowsLast = h.rowsLast;
  r.colsLast = h.colsLast;
  int64_t bits = 0;
  const QString file = core::FindFileNoCase(path);
  const qint64 length = QFileInfo(file).size();
  if (h.cellSize == 0 || (h.xllCenter == 0 && h.yllCenter == 0) || h.colsLast == 0 || h.rowsLast == 0) {
    if (world.isEmpty()) return false;
    QFile wf(core::FindFileNoCase(world));
    if (!core::OpenRegularFile(wf)) return false;
    const QStringList lines = CompleteLines(wf.read(kMaxCompanionBytes), 32);
    wf.close();
    auto line = [&](int n) { return n <= lines.size() ? LeadingNumber(lines[n - 1]) : 0.0; };
    r.xStep = line(1);
    r.yStep = line(4);
    r.x0 = line(5);
    r.y0 = line(6);
    bits = h.nbits;
  } else {
    // A cell size below 0 is no spacing of this layout: taken as it stands,
    // it turned the raster half a turn onto the ground south-west of its
    // lower-left sample.
    if (!(h.cellSize > 0)) return false;
    r.xStep = h.cellSize;
    r.yStep = -h.cellSize;
    r.x0 = h.xllCenter;
    r.y0 = h.yllCenter - r.yStep * h.rowsLast;
    bits = 8 * (length / h.colsLast / h.rowsLast);
  }
  if (!(std::fabs(r.yStep) > 0) || !(std::fabs(r.xStep) > 0) || h.rowsLast <= 0 || h.colsLast <= 0) return false;
  if (bits != 8 && bits != 16 && bits != 32) return false;
  // 32-bit samples are read as floats: a raster whose header says they are
  // integers is passed over. Read as floats, its heights came out as tiny
  // fractions, and every grid point it covered was written with 0 m.
  if (bits == 32 && (h.pixelType == QLatin1String("SIGNEDINT") || h.pixelType == QLatin1String("UNSIGNEDINT")))
    return false;
  r.bits = int(bits);

  // A raster shorter than its header says is passed over rather than read
  // past its end (the counts are checked one by one, so that their product
  // cannot overflow).
  if (h.colsLast + 1 > length || h.rowsLast + 1 > length / (h.colsLast + 1)) return false;
  const qint64 samples = (h.colsLast + 1) * (h.rowsLast + 1);
  const qint64 bytes = samples * (bits / 8);
  if (length < bytes) return false;
  QFile rf(file);
  if (!core::OpenRegularFile(rf)) return false;
  try {
    r.data = rf.read(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (r.data.size() != bytes) return false;
  *out = std::move(r);
  return true;
}

}  // namespace terrain::bil
