#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStringList>

#include <memory>

#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/texts.h"

namespace core {
namespace {

QString g_settingsFilePath;
QString g_registryFolder;

const QString kSection = QStringLiteral("Settings");

// "The settings file cannot be read and settings are not saved in it: "
const char kUnreadable[] =
    "0641062706CC06440020062A0646063806CC06450627062A002006420627062806440020062E064806270646062F06460020064606CC0633"
    "062A002006480020062A0646063806CC06450627062A0020062F063100200622064600200630062E06CC0631064700200646064506CC0634"
    "0648062F003A0020";

// The registry form: per-user settings of the application "Zavrel". All three
// programs use this same place, since they share the language index.
std::unique_ptr<QSettings> Registry() {
  std::unique_ptr<QSettings> reg;
  if (!g_registryFolder.isEmpty())
    reg = std::make_unique<QSettings>(g_registryFolder + QStringLiteral("/Zavrel.ini"), QSettings::IniFormat);
  else
    reg = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zavrel"),
                                      QStringLiteral("Zavrel"));
  reg->beginGroup(kSection);
  return reg;
}

// Registry value names are compared without regard to case: the name as the
// registry holds it, or empty when there is none.
QString RegistryName(QSettings& reg, const QString& key) {
  if (reg.contains(key)) return key;
  for (const QString& name : reg.childKeys())
    if (name.compare(key, Qt::CaseInsensitive) == 0) return name;
  return QString();
}

// Keys and values never hold TAB or line breaks: they would create or split
// keys in the file form.
QString Clean(QString text) {
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

// A registry value as text. A line edited by hand with a comma outside
// quotes is read by QSettings as a list: its parts are joined again rather
// than read as the empty text.
QString RegistryText(const QVariant& value) {
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
  return value.toString();
}

// A settings file that exists but cannot be read is reported once a run.
void ReportUnreadable(const QString& path) {
  static QSet<QString> reported;
  if (reported.contains(path)) return;
  reported.insert(path);
  ShowMessage(ResolveText(kUnreadable) + QDir::toNativeSeparators(path), vbExclamation);
}

// "The settings could not be saved in the settings file; the new values were not stored: "
const char kUnsaved[] =
    "062A0646063806CC06450627062A0020062F063100200641062706CC06440020062A0646063806CC06450627062A00200630062E06CC0631"
    "0647002006460634062F061B0020064506420627062F06CC06310020062C062F06CC062F0020062B0628062A002006460634062F0646062F"
    "003A0020";

// A save that fails (a full disk, a read-only folder) is reported once a run;
// the file keeps what it held.
void ReportUnsaved(const QString& path, const QString& reason) {
  static QSet<QString> reported;
  if (reported.contains(path)) return;
  reported.insert(path);
  QString text = ResolveText(kUnsaved) + QDir::toNativeSeparators(path);
  if (!reason.isEmpty()) text += QStringLiteral("\n") + reason;
  ShowMessage(text, vbExclamation);
}

// The file is code page 1256 text, as Persian installations write it. Text
// that code page cannot hold exactly (the Persian yeh and digits, which it
// would turn into their Arabic look-alikes, so a saved path would no longer
// name its file; any other script) makes the whole file UTF-8 instead, marked
// by the UTF-8 byte-order mark at its start (EncodeMarkedText). Only a marked
// file is read as UTF-8 (DecodeMarkedText).
void WriteSettingsFile(const QString& path, const QString& text) {
  QString error;
  if (!WriteFileAtomically(path, EncodeMarkedText(text), &error)) {
    // The reason without the path the error text starts with.
    const QString prefix = path + QStringLiteral(": ");
    ReportUnsaved(path, error.startsWith(prefix) ? error.mid(prefix.size()) : error);
  }
}

bool ReadFileText(const QString& path, QString* text) {
  QFile f(path);
  if (!core::OpenRegularFile(f)) {
    ReportUnreadable(path);
    return false;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    ReportUnreadable(path);
    return false;
  }
  *text = DecodeMarkedText(bytes).text;
  return true;
}

// The lines of the file as reads and saves see them: split at CR LF, and
// also at a bare LF or CR. A file written with other line ends (an editor of
// another system) is then read key by key, not as one line whose first key
// holds the rest: start-up would find every other key missing and exit would
// write their defaults over the file's values.
QStringList FileLines(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t.split(QLatin1Char('\n'));
}

}  // namespace

const QString& SettingsFilePath() { return g_settingsFilePath; }
void SetSettingsFilePath(const QString& path) { g_settingsFilePath = path; }
void SetRegistryFolderForTests(const QString& folder) { g_registryFolder = folder; }

QString SettingsFilePathFor(const QString& programFolder) {
  QString folder = programFolder;
  if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
  return folder + QStringLiteral("zvw.ini");
}

void ChooseSettingsStore(const QString& programFolder) {
  const QString path = SettingsFilePathFor(programFolder);
  g_settingsFilePath.clear();
  if (FileExists(path)) {
    g_settingsFilePath = FindFileNoCase(path);
    if (QFileInfo(g_settingsFilePath).size() < 5) ImportRegistryToIni();
  }
}

void ImportRegistryToIni() {
  if (g_settingsFilePath.isEmpty()) return;
  auto reg = Registry();
  QString text;
  bool first = true;
  for (const QString& key : reg->childKeys()) {
    if (key.isEmpty()) continue;
    if (!first) text += QStringLiteral("\r\n");
    first = false;
    text += Clean(key) + QLatin1Char('\t') + Clean(RegistryText(reg->value(key)));
  }
  WriteSettingsFile(g_settingsFilePath, text);
}

QString GetSettingValue(const QString& key, const QString& defaultValue) {
  if (g_settingsFilePath.isEmpty()) {
    auto reg = Registry();
    const QString name = RegistryName(*reg, key);
    return name.isEmpty() ? defaultValue : RegistryText(reg->value(name));
  }
  const QFileInfo info(g_settingsFilePath);
  if (!info.exists() || info.size() <= 5) return defaultValue;
  QString text;
  if (!ReadFileText(g_settingsFilePath, &text)) return defaultValue;
  for (const QString& line : FileLines(text)) {
    if (line.isEmpty()) continue;
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() >= 2 && fields[0].compare(key, Qt::CaseInsensitive) == 0) return fields[1];
  }
  return defaultValue;
}

void SaveSettingValue(const QString& key, const QString& value) {
  const QString k = Clean(key), v = Clean(value);
  if (g_settingsFilePath.isEmpty()) {
    if (k.isEmpty()) return;  // the registry has no value without a name
    auto reg = Registry();
    const QString name = RegistryName(*reg, k);
    reg->setValue(name.isEmpty() ? k : name, v);
    reg->sync();
    if (reg->status() != QSettings::NoError) ReportUnsaved(reg->fileName(), QString());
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
    for (const QString& line : FileLines(text)) {
      if (line.isEmpty()) continue;
      const QStringList fields = line.split(QLatin1Char('\t'));
      if (fields.size() < 2) continue;
      if (!out.isEmpty()) out += QStringLiteral("\r\n");
      if (fields[0].compare(k, Qt::CaseInsensitive) == 0) {
        // A second line of the same key is dropped; an empty line stands in
        // its place until the next save.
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
  WriteSettingsFile(g_settingsFilePath, out);
}

int16_t ReadLanguageIndex() {
  auto reg = Registry();
  const QString name = RegistryName(*reg, QStringLiteral("LangueIndex"));
  const QString text = name.isEmpty() ? QStringLiteral("1") : RegistryText(reg->value(name));
  int16_t index = 0;  // a value too large for the type leaves it at its start value
  ConvertSettingText(text, SettingConversion::Number, 0, 0, &index);
  return index;
}

void SaveLanguageIndex(int16_t index) {
  auto reg = Registry();
  const QString name = RegistryName(*reg, QStringLiteral("LangueIndex"));
  reg->setValue(name.isEmpty() ? QStringLiteral("LangueIndex") : name, QString::number(index));
}

}  // namespace core
