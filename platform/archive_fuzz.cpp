// Replays archive bytes through the extraction into a scratch folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "platform/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QTemporaryDir dir;
  if (!dir.isValid()) return 0;
  const QString zip = dir.filePath("input.zip");
  QFile f(zip);
  if (!f.open(QIODevice::WriteOnly)) return 0;
  f.write(reinterpret_cast<const char*>(data), qint64(size));
  f.close();
  const QString out = dir.filePath("out");
  QDir().mkpath(out);
  QString error;
  platform::UnzipToFolder(zip, out, {}, &error);
  // Nothing may land outside the target folder.
  const QStringList left = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  if (left.size() > 2) __builtin_trap();
  return 0;
}
