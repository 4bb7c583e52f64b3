#include "pictures/mapdraw.h"

#include <QFile>

#include <algorithm>

#include "core/makerlib.h"
#include "terrain/libraryrecords.h"

namespace pictures {

MapDrawingStateRecord& MapDrawingState() {
  static MapDrawingStateRecord state;
  return state;
}

void ResetMapDrawingState() { MapDrawingState() = MapDrawingStateRecord(); }

ZvMapRecord ToLibraryRecord(const terrain::MapRecord& m) { return terrain::ToLibraryMapRecord(m); }

void FromLibraryRecord(const ZvMapRecord& lib, terrain::MapRecord& m) { m = terrain::FromLibraryMapRecord(lib); }

ColourComponents SplitColours(const std::array<uint32_t, 12>& colours) {
  ColourComponents c;
  for (size_t i = 0; i < colours.size(); ++i) {
    c.red[i] = int16_t(colours[i] & 255);
    c.green[i] = int16_t((colours[i] / 256) & 255);
    c.blue[i] = int16_t((colours[i] / 65536) & 255);
  }
  return c;
}

MapBitmapStatus WriteMapBitmap(const QString& path, terrain::MapRecord& map, const terrain::ElevationGrid& grid,
                               const MapColourScale& scale, float contourInterval) {
  if (QFile::exists(path)) QFile::remove(path);
  using FastDraw = int32_t (*)(ZvMapRecord*, const ZvGrid*, const char*, int32_t, int32_t, int16_t, int16_t,
                               const int16_t*, const int16_t*, const int16_t*, const int16_t*, int16_t, float);
  auto draw = reinterpret_cast<FastDraw>(core::MakerLibrary::Instance().Resolve("fastdraw"));
  if (!draw) return MapBitmapStatus::kNoLibrary;
  // The grid's sides as the library takes them (16-bit); a grid wider than
  // that is drawn as far as the library can address it.
  const int16_t nx = int16_t(std::min<int32_t>(grid.width(), 32767));
  const int16_t ny = int16_t(std::min<int32_t>(grid.height(), 32767));
  const ZvGrid view{const_cast<int16_t*>(grid.data()), grid.LastX(), grid.LastY()};
  const ColourComponents c = SplitColours(scale.colours);
  ZvMapRecord lib = ToLibraryRecord(map);
  const QByteArray file = QFile::encodeName(path);
  draw(&lib, grid.empty() ? nullptr : &view, file.constData(), 0, 0, nx, ny, scale.thresholds.data(), c.red.data(),
       c.green.data(), c.blue.data(), int16_t(scale.classed ? 0 : -1), contourInterval);
  FromLibraryRecord(lib, map);
  return QFile::exists(path) ? MapBitmapStatus::kWritten : MapBitmapStatus::kNoFile;
}

}  // namespace pictures
