// BIL raster extraction: every ".bil" raster of a folder tree, georeferenced
// by its text header or its world file, read whole and interpolated
// bilinearly onto every grid point it covers. Rasters that cannot be read are
// passed over without a message.
#include <algorithm>
#include <cmath>

#include "core/jobs.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "terrain/extract/extract.h"
#include "terrain/formats/bil.h"

namespace terrain {
namespace {

// Whether a position, in samples from the first, lies on the raster's
// samples, its first and last ones included. A point on an edge sample row
// or column takes that sample, also when the adding up of the grid's steps
// and the single-precision position put it a hair outside: rasters cut by
// degrees share their edge samples, and a grid point a hair west of (or
// north of) such a seam, whose position in the western raster rounds onto
// its last column, lies before the first column of the eastern one. Taken
// by neither, the whole column of the map along the seam kept the no-data
// height; so did a map's edge row lying on a raster's edge.
constexpr float kOnEdge = 1e-4f;  // samples
bool OnSamples(float pos, int64_t last) { return pos >= -kOnEdge && pos <= float(last) + kOnEdge; }

// The sample square holding the position and the weight of its far side;
// on the last sample, the square before it with its far side whole.
void SampleSquare(float pos, int64_t last, int32_t* i, float* f) {
  pos = std::clamp(pos, 0.0f, float(last));
  *i = int32_t(std::floor(pos));
  if (*i >= last) *i = int32_t(last - 1);
  *f = pos - float(*i);
}

}  // namespace

void ReadBilFile(const QString& path, core::JobSink& sink) {
  bil::Raster h;
  if (!bil::ReadRaster(path, &h)) return;
  auto S = [&h](int32_t c, int32_t r) { return h.Sample(c, r); };

  const MapEdges m = {TerrainState().MapCorners.Lon[0], TerrainState().MapCorners.Lon[2],
                      TerrainState().MapCorners.Lat[0], TerrainState().MapCorners.Lat[2],
                      TerrainState().ElevationGrid.LastX(), TerrainState().ElevationGrid.LastY()};
  if (!UsableEdges(m)) return;
  ElevationGrid& grid = TerrainState().ElevationGrid;
  const double latStep = (double(m.LatN) - m.LatS) / m.Y, lonStep = (double(m.LonE) - m.LonW) / m.X;
  double lat = m.LatS;
  for (int32_t iy = 0; iy <= m.Y; ++iy) {
    double lon = m.LonW;
    const float rowPos = float((lat - h.y0) / h.yStep);
    // Tested on the real so that a position far outside (or not a number)
    // never becomes an integer.
    if (OnSamples(rowPos, h.rowsLast)) {
      int32_t r = 0;
      float fr = 0;
      SampleSquare(rowPos, h.rowsLast, &r, &fr);
      for (int32_t ix = 0; ix <= m.X; ++ix) {
        float colPos = float((lon - h.x0) / h.xStep);
        // A map across 180 runs past 180 (or below -180) while rasters are
        // georeferenced within -180 to 180: a point the raster misses is
        // looked for a turn east and a turn west as well.
        for (const double turn : {-360.0, 360.0}) {
          if (OnSamples(colPos, h.colsLast)) break;
          colPos = float((lon + turn - h.x0) / h.xStep);
        }
        if (OnSamples(colPos, h.colsLast)) {
          int32_t c = 0;
          float fc = 0;
          SampleSquare(colPos, h.colsLast, &c, &fc);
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
    sink.Pump();
    if (sink.Stopped()) return;
    sink.ShowProgress(float(iy));
  }
}

bool ExtractBil(const QString& folderText, core::JobSink& sink) {
  sink.Begin(17);  // "extracting BIL data ..."
  ComputeExtractionEdges();
  QStringList list{QString()};
  core::ListFilesRecursive(folderText, list, sink);
  bool result = true;
  for (int i = 1; i < list.size(); ++i) {
    if (list[i].right(4) != QLatin1String(".bil")) continue;
    ReadBilFile(list[i], sink);
    if (sink.Stopped()) {
      result = false;
      break;
    }
  }
  if (result) result = !sink.Stopped();
  sink.End();
  return result;
}

}  // namespace terrain
