#include "core/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace core {
namespace {
QString& ProgramFolderOverride() {
  static QString folder;
  return folder;
}
QString Normalise(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}
}  // namespace

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  return QFileInfo(FindFileNoCase(path)).isFile();
}

QString GetFolderPart(const QString& path) {
  const qsizetype i = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return i < 0 ? QString() : path.left(i + 1);
}

QString GetFileNamePart(const QString& path) {
  const qsizetype i = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return path.mid(i + 1);
}

QString FindFileNoCase(const QString& path) {
  const QString p = Normalise(path);
  if (p.isEmpty() || QFileInfo::exists(p)) return p;
  const QFileInfo info(p);
  QDir dir = info.dir();
  if (!dir.exists()) {
    // Resolve the folder itself without regard to case, one level up.
    const QString parent = FindFileNoCase(info.path());
    if (!QFileInfo(parent).isDir()) return p;
    dir = QDir(parent);
  }
  const QString name = info.fileName();
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return p;
}

QStringList ReadCsvRecord(const QString& line) {
  QStringList fields;
  QString current;
  bool quoted = false;
  for (QChar c : line) {
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
    } else if (!quoted && (c == QLatin1Char('\t') || c == QLatin1Char(';') || c == QLatin1Char(','))) {
      fields << current;
      current.clear();
    } else {
      current += c;
    }
  }
  fields << current;
  return fields;
}

QString MakeTempFileName() {
  QTemporaryFile f(QDir::temp().filePath(QStringLiteral("zvtmpXXXXXX")));
  f.setAutoRemove(false);
  if (!f.open()) return QDir::temp().filePath(QStringLiteral("zvtmp"));
  return f.fileName();
}

QString ProgramFolder() {
  if (!ProgramFolderOverride().isEmpty()) return ProgramFolderOverride();
  return QCoreApplication::applicationDirPath();
}

void SetProgramFolderForTests(const QString& folder) { ProgramFolderOverride() = folder; }

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile f(Normalise(path));
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = path + QStringLiteral(": ") + f.errorString();
    return false;
  }
  if (f.write(bytes) != bytes.size() || !f.commit()) {
    if (error) *error = path + QStringLiteral(": ") + f.errorString();
    f.cancelWriting();
    return false;
  }
  return true;
}

}  // namespace core
