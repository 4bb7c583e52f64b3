// Replays server list files: every entry read has a known kind and an
// address without surrounding blanks.
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "terrain/internet/internetservers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QTemporaryDir dir;
  if (!dir.isValid()) return 0;
  const QString path = dir.filePath(QStringLiteral("internet.dat"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return 0;
  f.write(reinterpret_cast<const char*>(data), qint64(size));
  f.close();
  for (const terrain::ServerListEntry& e : terrain::ReadServerList(path)) {
    if (e.Kind != QLatin1String("srtm") && e.Kind != QLatin1String("land")) __builtin_trap();
    if (e.Address.isEmpty() || e.Address != e.Address.trimmed()) __builtin_trap();
  }
  return 0;
}
