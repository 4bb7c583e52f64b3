// Feeds arbitrary bytes to the land-height file reader: any text gives a
// complete clutter table with the extras kept in range.
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "terrain/landcover/landcoverclasses.h"
#include "terrain/terrainstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("landheight.dat"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  f.close();
  terrain::TerrainState().LandHeightFile = path;
  terrain::GetLandCoverHeight(-2);
  const auto& x = terrain::LandCoverTable().LandHeightExtras;
  if (x.K < 0 || x.K > 5 || x.X < 0 || x.X > 5 || x.Y < 0 || x.Y > 5) __builtin_trap();
  return 0;
}
