// Feeds arbitrary bytes to the map file reader: it must either read a whole
// model or refuse the file with a message, never crash or allocate what the
// file cannot hold.
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "terrain/mapfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fuzz.map"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  f.close();
  terrain::MapFileContents contents;
  QString error;
  if (terrain::ReadMapFile(path, &contents, &error) == terrain::MapReadStatus::kOk) {
    // A map that was read holds exactly what its header declares.
    if (contents.grid.size() != static_cast<size_t>(contents.grid.width()) * contents.grid.height()) __builtin_trap();
    if (contents.landCoverRead && !contents.landCover.SameSize(contents.grid.width(), contents.grid.height()))
      __builtin_trap();
  }
  return 0;
}
