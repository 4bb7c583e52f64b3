#include "core/tempfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "core/paths.h"
#include "core/rounding.h"
#include "core/system.h"

namespace core {
namespace {

QString& TempFolderKept() {
  static QString folder;
  return folder;
}

QString Hex(uint32_t v) { return QString::number(v, 16).toUpper(); }

// Creates the file only when no file of that name exists yet.
bool CreateExclusively(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The temporary files of a save ("name.XXXXXX") that a killed program left
// beside the target. The saving file draws the six characters at random from
// the letters of both cases, never digits. A word a person gives a kept copy
// ("name.backup", "name.BACKUP", "name.Backup", "name.old123") is never taken
// for one: a suffix all in one case, or a capital and then small letters, is
// left alone, at the cost of leaving the few random names of that shape.
bool IsLeftoverSuffix(const QString& suffix) {
  static const QRegularExpression random(QStringLiteral("^[A-Za-z]{6}$"));
  static const QRegularExpression word(QStringLiteral("^([a-z]{6}|[A-Z]{6}|[A-Z][a-z]{5})$"));
  return random.match(suffix).hasMatch() && !word.match(suffix).hasMatch();
}

void RemoveLeftoverTemporaries(const QString& path) {
  const QFileInfo target(path);
  const QDir folder = target.absoluteDir();
  const QString prefix = target.fileName() + QLatin1Char('.');
  for (const QFileInfo& f : folder.entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden))
    if (f.fileName().startsWith(prefix) && IsLeftoverSuffix(f.fileName().mid(prefix.size())) && !f.isSymLink())
      QFile::remove(f.absoluteFilePath());
}

}  // namespace

QString TempFolder() {
  QString folder = QDir::tempPath();
  if (folder.isEmpty()) return QString();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

void KeepTempFolder(const QString& folder) {
  QString f = folder.isEmpty() ? TempFolder() : folder;
  if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')) && !f.endsWith(QLatin1Char('\\'))) f += QLatin1Char('/');
  TempFolderKept() = f;
}

const QString& KeptTempFolder() { return TempFolderKept(); }

QString MakeTempFileName(const QString& extension) {
  const QString folder = KeptTempFolder().isEmpty() ? TempFolder() : KeptTempFolder();
  QRandomGenerator* random = QRandomGenerator::global();
  const uint32_t t = uint32_t(RoundHalfEvenReal(SecondsSinceMidnight() * 100.0));
  QString name;
  // The name is taken only when the file can be created anew: a name already
  // in use (by this run or another) draws the random part again. This is what
  // keeps two calls made in the same moment apart, so no pause is needed
  // between them (one would stall every download and land-cover tile).
  for (int attempt = 0; attempt < 10000; ++attempt) {
    const uint32_t r = uint32_t(RoundHalfEven(random->generateDouble() * 1000.0));
    const uint32_t time = attempt < 1000 ? t : t + uint32_t(attempt);
    name = folder + QStringLiteral("zvtmp") + Hex(r) + Hex(time) + QLatin1Char('.') + extension;
    if (CreateExclusively(name)) return name;
    if (errno != EEXIST) break;  // the folder cannot be written: the caller's own open reports it
  }
  return name;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  return WriteFilesAtomically({{path, bytes}}, error);
}

bool CopyFileAtomically(const QString& from, const QString& to, QString* error) {
  QFile in;
  if (!OpenRegularFile(in, from, error)) return false;
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) {
    if (error) *error = from + QStringLiteral(": ") + in.errorString();
    return false;
  }
  return WriteFileAtomically(to, bytes, error);
}

bool WriteFilesAtomically(const std::vector<FileToWrite>& files, QString* error) {
  std::vector<std::unique_ptr<QSaveFile>> pending;
  const auto fail = [&](const QString& path, QSaveFile& f, int savedErrno) {
    if (error) {
      QString reason = f.errorString();
      if (savedErrno != 0 && (reason.isEmpty() || reason == QLatin1String("Unknown error")))
        reason = QString::fromLocal8Bit(std::strerror(savedErrno));
      *error = path + QStringLiteral(": ") + reason;
    }
    for (auto& p : pending) p->cancelWriting();
    return false;
  };
  // Unbuffered, so that a write the system cuts short (a full disk) is seen
  // here rather than lost in a flush that commit does not check; the reason
  // is the system's own text.
  for (const FileToWrite& file : files) {
    RemoveLeftoverTemporaries(Normalise(file.path));
    pending.push_back(std::make_unique<QSaveFile>(Normalise(file.path)));
    QSaveFile& f = *pending.back();
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(file.path, f, errno);
    errno = 0;
    if (f.write(file.bytes) != file.bytes.size()) return fail(file.path, f, errno);
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    errno = 0;
    if (!pending[i]->commit()) return fail(files[i].path, *pending[i], errno);
  }
  return true;
}

}  // namespace core
