// BIL raster extraction: every ".bil" raster of a folder tree, georeferenced
// by its text header or its world file, read whole and interpolated
// bilinearly onto every grid point it covers. Rasters that cannot be read are
// passed over without a message.
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/jobs.h"
#include "core/rounding.h"
#include "terrain/extract/extract.h"

namespace terrain {
namespace {

// The lines of a text file that end in a line feed; characters with a code
// at or below `dropAtOrBelow` are dropped.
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

struct BilHeader {
  int64_t rowsLast = 0, colsLast = 0;  // wide enough for any count a header may claim
  double cellSize = 0, xllCenter = 0, yllCenter = 0;
  int16_t nbits = 0;
  bool accepted = true;
};

BilHeader ParseHeader(const QByteArray& bytes) {
  BilHeader h;
  for (const QString& line : CompleteLines(bytes, 31)) {
    const int space = line.indexOf(QLatin1Char(' '), 1);
    if (space < 1) continue;
    const QString key = line.left(space).trimmed().toUpper();
    const QString value = line.mid(space + 1).trimmed().toUpper();
    if (key == QLatin1String("NROWS")) h.rowsLast = int64_t(core::RoundHalfEven(core::LeadingNumber(value))) - 1;
    else if (key == QLatin1String("NCOLS")) h.colsLast = int64_t(core::RoundHalfEven(core::LeadingNumber(value))) - 1;
    else if (key == QLatin1String("CELLSIZE")) h.cellSize = core::LeadingNumber(value);
    else if (key == QLatin1String("XLLCENTER")) h.xllCenter = core::LeadingNumber(value);
    else if (key == QLatin1String("YLLCENTER")) h.yllCenter = core::LeadingNumber(value);
    else if (key == QLatin1String("NBITS")) h.nbits = int16_t(core::RoundHalfEven(core::LeadingNumber(value)));
    else if (key == QLatin1String("BYTEORDER")) h.accepted = h.accepted && (value == QLatin1String("I") || value == QLatin1String("LSBFIRST"));
    else if (key == QLatin1String("LAYOUT")) h.accepted = h.accepted && value == QLatin1String("BIL");
    else if (key == QLatin1String("NBANDS")) h.accepted = h.accepted && value == QLatin1String("1");
    if (!h.accepted) break;
  }
  return h;
}

}  // namespace

void ReadBilFile(const QString& path) {
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return;
  const QString header = path.left(dot + 1) + QStringLiteral("hdr");
  QString world = path.left(dot + 1) + QStringLiteral("blw");
  if (!core::FileExists(path) || !core::FileExists(header)) return;
  if (!core::FileExists(world)) world.clear();

  QFile hf(core::FindFileNoCase(header));
  if (!hf.open(QIODevice::ReadOnly)) return;
  const BilHeader h = ParseHeader(hf.readAll());
  hf.close();
  if (!h.accepted) return;

  double xStep = 0, yStep = 0, x0 = 0, y0 = 0;
  int64_t bits = 0;
  const QString raster = core::FindFileNoCase(path);
  const qint64 length = QFileInfo(raster).size();
  if (h.cellSize == 0 || (h.xllCenter == 0 && h.yllCenter == 0) || h.colsLast == 0 || h.rowsLast == 0) {
    if (world.isEmpty()) return;
    QFile wf(core::FindFileNoCase(world));
    if (!wf.open(QIODevice::ReadOnly)) return;
    const QStringList lines = CompleteLines(wf.readAll(), 32);
    wf.close();
    auto line = [&](int n) { return n <= lines.size() ? core::LeadingNumber(lines[n - 1]) : 0.0; };
    xStep = line(1);
    yStep = line(4);
    x0 = line(5);
    y0 = line(6);
    bits = h.nbits;
  } else {
    xStep = h.cellSize;
    yStep = -h.cellSize;
    x0 = h.xllCenter;
    y0 = h.yllCenter - yStep * h.rowsLast;
    bits = 8 * (length / h.colsLast / h.rowsLast);
  }
  if (!(std::fabs(yStep) > 0) || !(std::fabs(xStep) > 0) || h.rowsLast <= 0 || h.colsLast <= 0) return;
  if (bits != 8 && bits != 16 && bits != 32) return;

  // A raster shorter than its header says is passed over rather than read
  // past its end (the counts are checked one by one, so that their product
  // cannot overflow).
  if (h.colsLast + 1 > length || h.rowsLast + 1 > length / (h.colsLast + 1)) return;
  const qint64 samples = (h.colsLast + 1) * (h.rowsLast + 1);
  const qint64 bytes = samples * (bits / 8);
  if (length < bytes) return;
  QFile rf(raster);
  if (!rf.open(QIODevice::ReadOnly)) return;
  QByteArray data;
  try {
    data = rf.read(bytes);
  } catch (const std::bad_alloc&) {
    return;
  }
  rf.close();
  if (data.size() != bytes) return;
  const uchar* d = reinterpret_cast<const uchar*>(data.constData());
  const qint64 width = h.colsLast + 1;
  auto S = [&](int32_t c, int32_t r) -> double {
    const qint64 i = qint64(r) * width + c;
    if (bits == 8) return d[i];
    if (bits == 16) return double(int16_t(d[2 * i] | d[2 * i + 1] << 8));
    float f;
    std::memcpy(&f, d + 4 * i, 4);  // little-endian IEEE float on this platform
    return f;
  };

  const MapEdges m = {TerrainState().MapCorners.Lon[0], TerrainState().MapCorners.Lon[2],
                      TerrainState().MapCorners.Lat[0], TerrainState().MapCorners.Lat[2],
                      TerrainState().ElevationGrid.LastX(), TerrainState().ElevationGrid.LastY()};
  if (m.X <= 0 || m.Y <= 0) return;
  ElevationGrid& grid = TerrainState().ElevationGrid;
  const double latStep = (double(m.LatN) - m.LatS) / m.Y, lonStep = (double(m.LonE) - m.LonW) / m.X;
  double lat = m.LatS;
  for (int32_t iy = 0; iy <= m.Y; ++iy) {
    double lon = m.LonW;
    const float rowPos = float((lat - y0) / yStep);
    // 0 <= floor(rowPos) < rowsLast, tested on the real so that a position
    // far outside (or not a number) never becomes an integer.
    if (rowPos >= 0 && rowPos < float(h.rowsLast)) {
      const int32_t r = int32_t(std::floor(rowPos));
      const float fr = rowPos - float(r);
      for (int32_t ix = 0; ix <= m.X; ++ix) {
        const float colPos = float((lon - x0) / xStep);
        if (colPos >= 0 && colPos < float(h.colsLast)) {
          const int32_t c = int32_t(std::floor(colPos));
          const float fc = colPos - float(c);
          const double a = S(c, r), b = S(c + 1, r), e1 = S(c, r + 1), e2 = S(c + 1, r + 1);
          if (a > -1000 && b > -1000 && e1 > -1000 && e2 > -1000) {
            const double v = (a * (1 - fc) + b * fc) * (1 - fr) + (e1 * (1 - fc) + e2 * fc) * fr;
            const double rounded = core::RoundHalfEvenReal(v);
            // A value outside the 16-bit range abandons the raster.
            if (!(rounded >= -32768 && rounded <= 32767)) return;
            grid.At(ix, iy) = int16_t(rounded);
          }
        }
        lon += lonStep;
      }
    }
    lat += latStep;
    core::CurrentJobUi().PumpEvents();
    if (core::JobState() == 0) return;
    core::SetProgress(float(iy));
  }
}

bool ExtractBil(const QString& folderText) {
  core::BeginJob(17);
  ComputeExtractionEdges();
  QStringList list{QString()};
  core::ListFilesRecursive(folderText, list);
  bool result = true;
  for (int i = 1; i < list.size(); ++i) {
    if (list[i].right(4) != QLatin1String(".bil")) continue;
    ReadBilFile(list[i]);
    if (core::JobState() == 0) {
      result = false;
      break;
    }
  }
  if (result) result = core::JobState() > 0;
  core::EndJob();
  return result;
}

}  // namespace terrain
