#include "core/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "core/files.h"
#include "core/texts.h"

namespace core {
namespace {

QString g_settingsFilePath;
QString g_registryFolder;

// The registry form: per-user settings of the application "Zavrel", section "Settings".
std::unique_ptr<QSettings> Registry() {
  if (!g_registryFolder.isEmpty())
    return std::make_unique<QSettings>(g_registryFolder + QStringLiteral("/Zavrel.ini"), QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("Zavrel"), QStringLiteral("Zavrel"));
}

// Keys and values never hold TAB or line breaks: they would create or split
// keys in the file form.
QString Clean(QString text) {
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

bool ReadFileText(const QString& path, QString* text) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  *text = CodePageToWide(f.readAll());
  return true;
}

}  // namespace

const QString& SettingsFilePath() { return g_settingsFilePath; }
void SetSettingsFilePath(const QString& path) { g_settingsFilePath = path; }
void SetRegistryFolderForTests(const QString& folder) { g_registryFolder = folder; }

void ChooseSettingsStore(const QString& programFolder) {
  const QString path = programFolder + QStringLiteral("/zvw.ini");
  g_settingsFilePath.clear();
  if (FileExists(path)) {
    g_settingsFilePath = FindFileNoCase(path);
    if (QFileInfo(g_settingsFilePath).size() < 5) ImportRegistryToIni();
  }
}

void ImportRegistryToIni() {
  if (g_settingsFilePath.isEmpty()) return;
  auto reg = Registry();
  reg->beginGroup(QStringLiteral("Settings"));
  QString text;
  bool first = true;
  for (const QString& key : reg->childKeys()) {
    if (key.isEmpty()) continue;
    if (!first) text += QStringLiteral("\r\n");
    first = false;
    text += Clean(key) + QLatin1Char('\t') + Clean(reg->value(key).toString());
  }
  WriteFileAtomically(g_settingsFilePath, WideToCodePage(text));
}

QString GetSettingValue(const QString& key, const QString& defaultValue) {
  if (g_settingsFilePath.isEmpty()) {
    auto reg = Registry();
    const QString k = QStringLiteral("Settings/") + key;
    return reg->contains(k) ? reg->value(k).toString() : defaultValue;
  }
  const QFileInfo info(g_settingsFilePath);
  if (!info.exists() || info.size() <= 5) return defaultValue;
  QString text;
  if (!ReadFileText(g_settingsFilePath, &text)) return defaultValue;
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  for (const QString& line : lines) {
    if (line.isEmpty()) continue;
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() >= 2 && fields[0].compare(key, Qt::CaseInsensitive) == 0) return fields[1];
  }
  return defaultValue;
}

void SaveSettingValue(const QString& key, const QString& value) {
  const QString k = Clean(key), v = Clean(value);
  if (g_settingsFilePath.isEmpty()) {
    auto reg = Registry();
    reg->setValue(QStringLiteral("Settings/") + k, v);
    return;
  }
  const QFileInfo info(g_settingsFilePath);
  const qint64 length = info.exists() ? info.size() : 0;
  QString out;
  bool written = false;
  if (length > 2) {
    QString text;
    // A file that exists but cannot be read is left alone: rewriting it from
    // nothing would lose every other setting.
    if (!ReadFileText(g_settingsFilePath, &text)) return;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
      if (line.isEmpty()) continue;
      const QStringList fields = line.split(QLatin1Char('\t'));
      if (fields.size() < 2) continue;
      if (!out.isEmpty()) out += QStringLiteral("\r\n");
      if (fields[0].compare(k, Qt::CaseInsensitive) == 0) {
        if (!written) {
          out += k + QLatin1Char('\t') + v;
          written = true;
        }
      } else {
        out += fields[0] + QLatin1Char('\t') + fields[1];
      }
    }
  }
  if (!written) {
    if (!out.isEmpty()) out += QStringLiteral("\r\n");
    out += k + QLatin1Char('\t') + v;
  }
  WriteFileAtomically(g_settingsFilePath, WideToCodePage(out));
}

int16_t ReadLanguageIndex() {
  auto reg = Registry();
  return int16_t(reg->value(QStringLiteral("Settings/LangueIndex"), 1).toInt());
}

void SaveLanguageIndex(int16_t index) {
  auto reg = Registry();
  reg->setValue(QStringLiteral("Settings/LangueIndex"), int(index));
}

}  // namespace core
