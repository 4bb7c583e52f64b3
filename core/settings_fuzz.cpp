// Feeds arbitrary bytes to the settings store as its file: reads and a save
// must never crash, and the saved keys must read back.
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zvw.ini"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  core::SetSettingsFilePath(path);
  core::GetSettingValue(QStringLiteral("Coor"), QStringLiteral("QRA"));
  core::GetSettingValue(QStringLiteral("HomeLat"), QString());
  core::SaveSettingValue(QStringLiteral("HomeLat"), QStringLiteral("45.5"));
  if (core::GetSettingValue(QStringLiteral("HomeLat"), QString()) != QStringLiteral("45.5")) std::abort();
  core::SaveSettingValue(QStringLiteral("ZvFuzz"), QStringLiteral("a\tb\r\nc"));
  if (core::GetSettingValue(QStringLiteral("HomeLat"), QString()) != QStringLiteral("45.5")) std::abort();
  // A path with the Persian yeh and digits comes back exactly, whatever else the file holds.
  const QString persian = QString::fromUtf8("/\xD9\xBE\xDB\x8C/\xDB\xB1.net");
  core::SaveSettingValue(QStringLiteral("ZvPath"), persian);
  if (core::GetSettingValue(QStringLiteral("ZvPath"), QString()) != persian) std::abort();
  if (core::GetSettingValue(QStringLiteral("HomeLat"), QString()) != QStringLiteral("45.5")) std::abort();
  core::SetSettingsFilePath(QString());
  return 0;
}
