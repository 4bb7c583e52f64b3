// Feeds arbitrary bytes to the start-up text files: the elevation threshold
// file and the tile server list. Any bytes give a finite threshold (or 0) and
// host texts without line breaks.
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("startup.txt"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const float threshold = core::ReadElevationThresholdFile(path);
  if (!std::isfinite(threshold)) __builtin_trap();
  const core::TileServers servers = core::ReadTileServerFile(path);
  for (const QString* host : {&servers.OpenStreetMapHost, &servers.VirtualEarthHost, &servers.GoogleMapHost})
    if (host->contains(QLatin1Char('\n'))) __builtin_trap();
  return 0;
}
