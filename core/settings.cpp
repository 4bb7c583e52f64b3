#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/paths.h"
#include "core/system.h"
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

// The registry form's file: per-user settings of the application "Zavrel",
// where the settings library keeps them ("~/.config/Zavrel/Zavrel.ini").
QString RegistryFilePath() {
  if (!g_registryFolder.isEmpty()) return g_registryFolder + QStringLiteral("/Zavrel.ini");
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zavrel/Zavrel.ini");
}

// True when something that is not a regular file (a pipe, a device, a folder)
// stands under the name: the settings library would open and read it, and a
// pipe with no writer holds that open for ever.
bool HeldByOtherThanAFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !info.isFile();
}

// The registry form: per-user settings of the application "Zavrel". All three
// programs use this same place, since they share the language index. A
// settings file that is no regular file is not read: the settings are those
// of a new user (the empty device stands in for it), and a save is refused
// naming the file (SetRegistryValue).
std::unique_ptr<QSettings> Registry() {
  std::unique_ptr<QSettings> reg;
  const QString path = RegistryFilePath();
  if (HeldByOtherThanAFile(path))
    reg = std::make_unique<QSettings>(QStringLiteral("/dev/null"), QSettings::IniFormat);
  else if (!g_registryFolder.isEmpty())
    reg = std::make_unique<QSettings>(path, QSettings::IniFormat);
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

// The number of key lines Qt's own save writes for these keys: one a key,
// keys Qt takes for one (extra or leading '/') counted once.
qsizetype IniKeyCount(const QStringList& keys) {
  QSet<QString> names;
  for (QString key : keys) {
    while (key.contains(QStringLiteral("//"))) key.replace(QStringLiteral("//"), QStringLiteral("/"));
    while (key.startsWith(QLatin1Char('/'))) key.remove(0, 1);
    names.insert(key);
  }
  return names.size();
}

// The key lines of a file Qt wrote: every line but the empty ones and the
// "[section]" lines (Qt writes a '[' in a key as "%5B", so no key line
// starts with one). Which section a key lands in is Qt's affair: a key read
// from a file edited by hand can land in another than its name suggests.
qsizetype IniKeyLines(const QByteArray& bytes) {
  qsizetype count = 0;
  for (const QByteArray& line : bytes.split('\n')) {
    const QByteArray l = line.trimmed();
    if (!l.isEmpty() && !(l.startsWith('[') && l.endsWith(']'))) ++count;
  }
  return count;
}

// Qt's own save of the registry form's file can put a cut file in place of
// the whole one on a disk that fills up: a write the system cuts short on
// its last flush is taken as whole, no error is set, and every setting past
// the cut is lost at the next start. A change is therefore made on a working
// copy beside the file, and only a copy Qt wrote whole is renamed over it:
// Qt ends every line it writes with a line break and writes one line a key
// (values keep their breaks escaped), so a copy cut part way ends without a
// break or holds fewer key lines than the keys it was given. What Qt reads from
// a file edited by hand may differ from what it writes back, so the copy is
// not read back and compared. False, with the system's reason when there is
// one, when the change could not be saved; the file keeps what it held.
bool SetRegistryValue(const QString& key, const QString& value, QString* reason) {
  // A file kept as a symbolic link (a dotfile manager's) is changed where the
  // link leads: the rename would put a plain file in the link's place.
  const QString path = FileBehindLinks(RegistryFilePath());
  QString name;
  {
    auto reg = Registry();
    name = RegistryName(*reg, key);
  }
  if (name.isEmpty()) name = key;
  const QFileInfo info(path);
  QByteArray old;
  if (info.exists()) {
    // A write-protected file in a folder the user may write is kept as it
    // is: the rename below replaced it without a word.
    if (!WritableWhereThere(path)) {
      if (reason) *reason = SystemReasonText(EACCES);
      return false;
    }
    QFile in;
    if (!OpenRegularFile(in, path, reason)) return false;
    old = in.readAll();
    if (in.error() != QFileDevice::NoError) {
      if (reason) *reason = in.errorString();
      return false;
    }
  } else {
    // The user's settings folder is made on the first save (a new home).
    // When it cannot be (a home folder missing or read-only), the system's
    // reason goes with the report.
    errno = 0;
    if (!QDir().mkpath(info.absolutePath())) {
      const int error = errno;
      if (reason && error != 0) *reason = SystemReasonText(error);
      return false;
    }
  }
  const auto systemReason = [reason](const QFileDevice& f) {
    if (reason) *reason = f.errorString();
    return false;
  };
  // A save killed before its rename (kill -9, a power cut) left its working
  // copy, and the settings library's lock file of it, beside the file; each
  // such save left one more under a new random name, and none was ever
  // removed.
  static const QRegularExpression workName(QStringLiteral("^zvwork[0-9a-f]{1,8}(\\.lock)?$"));
  RemoveLeftoversBeside(path, QStringLiteral("zvwork*"),
                        [](const QString& suffix) { return workName.match(suffix).hasMatch(); });
  QFile work;
  for (int attempt = 0; !work.isOpen(); ++attempt) {
    work.setFileName(path + QStringLiteral(".zvwork") + QString::number(QRandomGenerator::global()->generate(), 16));
    if (!work.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) && attempt >= 20)
      return systemReason(work);
  }
  const QString workPath = work.fileName();
  struct Cleanup {
    QString path;
    ~Cleanup() { QFile::remove(path); }
  } cleanup{workPath};
  if (info.exists()) work.setPermissions(info.permissions());
  const bool copied = work.write(old) == old.size();
  work.close();
  if (!copied || work.error() != QFileDevice::NoError) return systemReason(work);
  QStringList keys;
  {
    QSettings copy(workPath, QSettings::IniFormat);
    copy.beginGroup(kSection);
    copy.setValue(name, value);
    copy.endGroup();
    copy.sync();
    // A format error is Qt's word on what it read (a line edited by hand);
    // it writes all the same.
    if (copy.status() == QSettings::AccessError) return false;
    keys = copy.allKeys();
  }
  QFile written(workPath);
  if (!written.open(QIODevice::ReadOnly)) return systemReason(written);
  const QByteArray bytes = written.readAll();
  written.close();
  if (bytes.isEmpty() || !bytes.endsWith('\n') || IniKeyLines(bytes) < IniKeyCount(keys)) return false;
  // Readers of the file see a change by its time and size: a save in the
  // same millisecond as the last one, of the same size, gets a later time.
  QFile done(workPath);
  const QDateTime before = info.exists() ? info.lastModified() : QDateTime();
  if (before.isValid() && QFileInfo(workPath).lastModified() <= before && done.open(QIODevice::ReadWrite))
    done.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
  done.close();
  if (std::rename(QFile::encodeName(workPath).constData(), QFile::encodeName(path).constData()) != 0) {
    if (reason) *reason = SystemReasonText(errno);
    return false;
  }
  return true;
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
// by the UTF-8 byte-order mark at its start (EncodeMarkedText; also code
// page text whose first bytes would read as a UTF-16 mark, a first key that
// starts with the yeh barree and a right-to-left mark). Only a marked file is
// read as UTF-8 (DecodeMarkedText).
void WriteSettingsFile(const QString& path, const QString& text) {
  QString error;
  const QByteArray bytes = EncodeMarkedText(text);
  if (!WriteFileAtomically(path, bytes, &error)) {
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
  // A file an editor saved as UTF-16 behind its byte-order mark (its
  // "Unicode" form) is read as such (DecodeMarkedText); the next save writes
  // it as code page text (or marked UTF-8). Read as code page text, no key of
  // it was found.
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
    QString reason;
    if (!SetRegistryValue(k, v, &reason)) ReportUnsaved(RegistryFilePath(), reason);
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
  QString reason;
  if (!SetRegistryValue(QStringLiteral("LangueIndex"), QString::number(index), &reason))
    ReportUnsaved(RegistryFilePath(), reason);
}

}  // namespace core
