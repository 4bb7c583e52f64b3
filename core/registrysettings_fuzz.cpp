// Feeds arbitrary bytes to the registry form of the settings as its file:
// reads, the language index and saves must never crash, and a saved value
// must read back.
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Zavrel.ini"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  core::SetRegistryFolderForTests(dir.path());
  core::SetSettingsFilePath(QString());
  core::GetSettingValue(QStringLiteral("Coor"), QStringLiteral("QRA"));
  core::GetSettingValue(QStringLiteral("homelat"), QString());
  core::ReadLanguageIndex();
  core::SaveSettingValue(QStringLiteral("HomeLat"), QStringLiteral("45.5"));
  if (core::GetSettingValue(QStringLiteral("HomeLat"), QString()) != QStringLiteral("45.5")) std::abort();
  core::SaveLanguageIndex(2);
  if (core::ReadLanguageIndex() != 2) std::abort();
  // The registry's values become the settings file's.
  const QString ini = dir.filePath(QStringLiteral("zvw.ini"));
  QFile::remove(ini);
  core::SetSettingsFilePath(ini);
  core::ImportRegistryToIni();
  core::SetSettingsFilePath(QString());
  return 0;
}
