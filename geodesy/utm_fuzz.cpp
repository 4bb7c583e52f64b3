// Feeds arbitrary bytes to the readers of outside text: the coordinate-system
// file and typed grid references and locators in every system.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"

// Uses each input twice, as the contents of a file on disk and as UTF-8 text, so the same bytes
// both define a coordinate system and are parsed under it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("GEOSYS.DAT"));
  {
    // The inner scope closes the file, flushing the bytes, before SelectCoordinateSystem opens it
    // by path.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(bytes);
  }
  const QString text = QString::fromUtf8(bytes);
  // The null entry stands for the file just written.
  const char* const systems[] = {"QRA", "UTM", "MGRS", nullptr};
  for (const char* system : systems) {
    // Built anew each round, because SelectCoordinateSystem may overwrite its argument.
    QString name = system ? QString::fromLatin1(system) : path;
    geodesy::SelectCoordinateSystem(name);
    float lon = 0, lat = 0;
    if (geodesy::ParseUtmMgrs(text, lon, lat) == -1) (void)geodesy::FormatUtmMgrs(lon, lat);
    geodesy::ParseLocator(text, lon, lat);
    (void)geodesy::FormatMapReference(lon, lat);
  }
  // The selection is global state, so clearing it keeps runs independent of earlier inputs.
  geodesy::ResetGeodesyState();
  return 0;
}
