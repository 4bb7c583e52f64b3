// Feeds arbitrary bytes to the radio-system library as its file: listing,
// copying, adding and removing must read or stop, never crash, and an added
// record must then be found.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "editors/radiosyslibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("Radiosys.dat"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  f.close();
  const QStringList names = editors::RadioSystemLibraryNames(path);
  if (!names.isEmpty()) (void)editors::FindRadioSystems(path, names.first());
  editors::RadioSystemEntry e;
  e.Name = QStringLiteral("fuzz system 1");
  e.Power = QStringLiteral("5");
  const editors::LibraryEdit added = editors::AddRadioSystem(path, e);
  if (added.Changed && editors::FindRadioSystems(path, e.Name).empty()) std::abort();
  (void)editors::RemoveRadioSystems(path, e.Name);
  return 0;
}
