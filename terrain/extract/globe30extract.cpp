// Global 30-arc-second extraction: the sixteen lettered tiles of the global
// data set (four 50-degree bands by four 90-degree columns), little-endian
// 16-bit samples at cell centres, resampled bilinearly onto the grid.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <vector>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "terrain/extract/extract.h"
#include "terrain/formats/globe30.h"

namespace terrain {
namespace {

// "Global data file not found"
constexpr char kNotFoundHex[] =
    "0641062706CC06440020062706370644062706390627062A002006A90631064806CC002006CC0627062A002006460634062F";

// Sample pair and weight along one axis of the tile, with the edge rules.
struct Axis {
  int i = 0;
  double f = 0;
  bool last = false;  // beyond the last sample by half a sample or more
};
Axis Locate(double pos, int lastIndex) {
  Axis a;
  const int e = int(std::floor(pos));
  if (e > lastIndex - 1) {
    a.i = lastIndex - 1;
    a.f = 1;
    a.last = pos >= lastIndex + 0.5;
  } else if (e < 0) {
    a.i = 0;
    a.f = 0;
  } else {
    a.i = e;
    a.f = pos - e;
  }
  return a;
}

}  // namespace

bool ReadGlobal30Tile(const QString& path, float x, float y, float sx, float sy, core::JobSink& sink) {
  // A tile cut short is refused whole, before any cell is written: read as
  // far as it went, it left the rest of its part of the map unwritten.
  const QFileInfo info(path);
  if (!info.exists() || !globe30::HoldsWholeTile(info.size())) return false;
  const int R = globe30::RowsOfLength(info.size()) - 1;
  const int C = globe30::kColumns - 1;
  QFile file(path);
  if (!core::OpenRegularFile(file)) return false;
  ElevationGrid& grid = TerrainState().ElevationGrid;
  const int32_t X = grid.LastX(), Y = grid.LastY();
  const qint64 rowBytes = qint64(globe30::kColumns) * 2;
  std::vector<unsigned char> rows(size_t(rowBytes) * 2);
  auto sample = [&](int row, int col) {
    const unsigned char* p = rows.data() + size_t(row) * size_t(rowBytes) + size_t(col) * 2;
    return int(globe30::Sample(p));
  };
  int lastRead = -1;
  // From the first row and column at or past the tile's edges: the edge rule
  // below stretches a tile half a sample beyond its samples, which must not
  // write over the rows and columns the neighbouring tile holds.
  for (int32_t r = int32_t(std::ceil(std::max(0.0f, y))); r <= Y; ++r) {
    const Axis ay = Locate((double(r) - y) * sy - 0.5, R);
    if (ay.i > lastRead || lastRead < 0) {
      if (!file.seek(qint64(ay.i) * rowBytes) ||
          file.read(reinterpret_cast<char*>(rows.data()), rowBytes * 2) != rowBytes * 2)
        return false;
      lastRead = ay.i;
    }
    for (int32_t c = int32_t(std::ceil(std::max(0.0f, x))); c <= X; ++c) {
      const Axis ax = Locate((double(c) - x) * sx - 0.5, C);
      const int a = sample(0, ax.i), b = sample(0, ax.i + 1);
      const int c1 = sample(1, ax.i), d1 = sample(1, ax.i + 1);
      if (a > -500 && b > -500 && c1 > -500 && d1 > -500) {
        const double v = ((1 - ax.f) * a + ax.f * b) * (1 - ay.f) + ay.f * ((1 - ax.f) * c1 + ax.f * d1);
        grid.At(c, Y - r) = core::RoundHalfEven16(v);
      }
      if (ax.last) break;
    }
    if (!sink.Progress(r + 1) || ay.last) break;
  }
  return true;
}

bool ExtractGlobal30(const QString& folderText, core::JobSink& sink) {
  sink.Begin(16);  // "extracting spherical data ..."
  const MapEdges m = ComputeExtractionEdges();
  if (!UsableEdges(m)) {
    sink.End();
    return true;
  }
  const double latSpan = double(m.LatN) - m.LatS, lonSpan = double(m.LonE) - m.LonW;
  const bool usable = m.X > 0 && m.Y > 0 && latSpan > 0 && lonSpan > 0;
  const double cellsPerDegX = usable ? m.X / lonSpan : 0, cellsPerDegY = usable ? m.Y / latSpan : 0;
  const float sx = usable ? float(lonSpan / m.X * globe30::kSamplesPerDegree) : 0,
              sy = usable ? float(latSpan / m.Y * globe30::kSamplesPerDegree) : 0;
  const QString folder = ReaderFolder(folderText, true);

  // The band that holds the north edge; a map reaching beyond the pole starts
  // with the northernmost band (there is none above it).
  int band = globe30::BandAt(m.LatN);
  int top = globe30::BandTop(band);
  bool stop = !usable;
  while (!stop && band < globe30::kBands && top > std::max(double(m.LatS), -90.0)) {
    int j = globe30::ColumnAt(m.LonW);
    int l = globe30::kTileDegrees * j - 180;
    while (l < m.LonE) {
      // Where the tile's west and north edges fall among the grid's columns
      // and rows, fractions kept, so each cell takes the height of its own place.
      const float x = float((l - double(m.LonW)) * cellsPerDegX);
      const float y = float((double(m.LatN) - top) * cellsPerDegY);
      const QChar letter = globe30::TileLetter(band, j);
      QString file;  // the tile's file as last looked up
      ReadOrAskWhileMissing(
          [&] {
            file = globe30::FindTile(folder, letter);
            if (file.isEmpty()) return false;
            const bool read = ReadGlobal30Tile(file, x, y, sx, sy, sink);
            sink.Pump();
            return read;
          },
          [&] {
            // A file there that was refused (cut short, not readable) is
            // said with its reason under the question.
            return WithTileNotReadReason(
                core::ResolveText(kNotFoundHex) + QStringLiteral("\r\n") + folder + letter + QLatin1Char('*'),
                {file.isEmpty() ? folder + letter : file});
          },
          sink);
      if (sink.Stopped()) {
        stop = true;
        break;
      }
      ++j;
      l += globe30::kTileDegrees;
    }
    ++band;
    top = globe30::BandTop(band);
  }
  const bool result = !sink.Stopped();
  sink.End();
  return result;
}

}  // namespace terrain
