// Replays bytes through the elevation readers that parse outside files: the
// input is taken as a DTED cell (through the maker's library), as a BIL header
// with a small raster, and as a city list.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "terrain/cities.h"
#include "terrain/extract/extract.h"
#include "zvwdlx32/tiles.h"

namespace {

bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QTemporaryDir dir;
  if (!dir.isValid()) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

  // DTED: any bytes, onto a small grid.
  const QString dted = dir.filePath(QStringLiteral("n47.dt1"));
  if (Write(dted, bytes)) {
    std::vector<int16_t> cells(64 * 64, 0);
    ZvGrid grid{cells.data(), 63, 63};
    getdted(&grid, QFile::encodeName(dted).constData(), 0, -3, -5, 20.0f, 20.0f);
  }

  // BIL: the bytes as the header of a 16 x 16 raster of 16-bit samples.
  terrain::TerrainStateRecord& s = terrain::TerrainState();
  s.ElevationGrid.Resize(32, 32);
  s.MapCorners.Lon = {9, 10, 10, 9};
  s.MapCorners.Lat = {48, 48, 47, 47};
  const QString base = dir.filePath(QStringLiteral("r"));
  if (Write(base + QStringLiteral(".hdr"), bytes) && Write(base + QStringLiteral(".blw"), bytes) &&
      Write(base + QStringLiteral(".bil"), QByteArray(16 * 16 * 2, '\x01'))) {
    core::JobState() = 1;
    core::QuietJobSink sink;
    terrain::ReadBilFile(base + QStringLiteral(".bil"), sink);
    core::JobState() = 0;
  }

  // The city list.
  const QString cities = dir.filePath(QStringLiteral("cities.dat"));
  if (Write(cities, bytes)) {
    for (const QString& entry : terrain::ReadCityList(cities)) {
      QString name;
      double lat = 0, lon = 0;
      terrain::ParseCityListEntry(entry, &name, &lat, &lon);
    }
  }
  return 0;
}
