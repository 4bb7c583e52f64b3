// Feeds arbitrary bytes to the folder merge's reader of a picture's
// description file: it must give a type with four finite corners read, or
// 0 with the corners as they were, and the overlap test of what it read
// against a map picture must end, never crash.
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imagery/foldermerge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("fuzz.jpg"));
  QFile f(imagery::PictureDescriptionPath(picture));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  f.close();
  const imagery::CornerSet mapLat{47.7f, 47.7f, 47.2f, 47.2f}, mapLon{9.1f, 9.8f, 9.8f, 9.1f};
  const imagery::CornerSet before{-1.0f, -2.0f, -3.0f, -4.0f};
  imagery::CornerSet lat = before, lon = before;
  if (imagery::ReadPictureCorners(picture, lat, lon) == 0) {
    // 0 is also the type of a file whose first line reads 0: its corners
    // may have been read; otherwise they are as they were.
    const bool untouched = lat == before && lon == before;
    if (!untouched)
      for (size_t k = 0; k < 4; ++k)
        if (!std::isfinite(lat[k]) || !std::isfinite(lon[k])) std::abort();
    return 0;
  }
  for (size_t k = 0; k < 4; ++k)
    if (!std::isfinite(lat[k]) || !std::isfinite(lon[k])) std::abort();
  (void)imagery::QuadsOverlap(mapLat, mapLon, lat, lon);
  return 0;
}
