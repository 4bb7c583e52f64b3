// Feeds arbitrary bytes to the object editor's KML scanner: it must never
// crash, and every point line has four fields, the third a segment code.
#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

#include "overlays/objecteditor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QString& line : overlays::KmlPointLines(bytes, {})) {
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() != 4 || (f[2] != QLatin1String("0") && f[2] != QLatin1String("1"))) std::abort();
  }
  return 0;
}
