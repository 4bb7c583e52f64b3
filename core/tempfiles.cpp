#include "core/tempfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <memory>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

// A temporary file of that name changed within this time may be the save of
// another running copy of the program (two copies quitting at once both save
// the settings file; both may save one project): the saving file gives its
// written file that name just before it renames it over the target, after
// flushing it to the disk. Removed then, that save failed ("No such file or
// directory") and its values were lost. A killed save's leftover is older.
constexpr qint64 kLeftoverAgeSeconds = 10 * 60;

void RemoveLeftoverTemporaries(const QString& path) {
  RemoveLeftoversBeside(path, QStringLiteral("??????"), IsLeftoverSuffix);
}

// The saving file replaces an existing file through a temporary file named
// after the target with seven bytes more (".XXXXXX"); a name within seven
// bytes of the system's limit of 255 bytes, or a path within seven bytes of
// its limit of 4095, cannot take them, so saving over such a file failed
// although its first save had worked. Those files are written through a
// short temporary name in the same folder instead, opened and renamed
// relative to the folder, and renamed over the target as the saving file does.
constexpr qsizetype kNameMaxBytes = 255;
constexpr qsizetype kPathMaxBytes = 4095;
constexpr qsizetype kSaveFileSuffixBytes = 7;

bool NeedsShortTemporary(const QString& path) {
  const QFileInfo info(path);
  return QFile::encodeName(info.fileName()).size() > kNameMaxBytes - kSaveFileSuffixBytes ||
         QFile::encodeName(info.absoluteFilePath()).size() > kPathMaxBytes - kSaveFileSuffixBytes;
}

class ShortNamedSave {
 public:
  explicit ShortNamedSave(const QString& target) {
    QFileInfo info(target);
    if (info.isSymLink()) info = QFileInfo(info.symLinkTarget());  // as the saving file: the link's file is written
    folder_ = QFile::encodeName(info.absolutePath());
    name_ = QFile::encodeName(info.fileName());
  }
  ~ShortNamedSave() { Cancel(); }

  // Creates the temporary file beside the target, with the target's
  // permissions when the target exists.
  bool Open() {
    dir_ = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_ < 0) return Failed();
    QRandomGenerator* random = QRandomGenerator::global();
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      temp_ = ".zvsave" + QByteArray::number(random->generate(), 16) + ".tmp";
      fd_ = ::openat(dir_, temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
      temp_.clear();
      return Failed();
    }
    struct stat st;
    if (::fstatat(dir_, name_.constData(), &st, 0) == 0 && ::fchmod(fd_, st.st_mode & 07777) != 0) return Failed();
    return true;
  }

  bool Write(const char* p, size_t left) {
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Failed();
      p += n;
      left -= size_t(n);
    }
    return true;
  }

  // Puts the written file in place of the target.
  bool Commit() {
    if (::fsync(fd_) != 0) return Failed();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Failed();
    if (::renameat(dir_, temp_.constData(), dir_, name_.constData()) != 0) return Failed();
    temp_.clear();
    Cancel();
    return true;
  }

  void Cancel() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty() && dir_ >= 0) ::unlinkat(dir_, temp_.constData(), 0);
    temp_.clear();
    if (dir_ >= 0) ::close(dir_);
    dir_ = -1;
  }

  int Errno() const { return errno_; }

 private:
  bool Failed() {
    errno_ = errno != 0 ? errno : EIO;
    Cancel();
    return false;
  }
  QByteArray folder_, name_, temp_;
  int dir_ = -1, fd_ = -1;
  int errno_ = 0;
};

// Bytes written between two questions to a caller that can stop the write:
// a file of a few hundred megabytes takes seconds on a busy disk.
constexpr qsizetype kWritePieceBytes = qsizetype(8) << 20;

}  // namespace

void RemoveLeftoversBeside(const QString& path, const QString& suffixPattern,
                           const std::function<bool(const QString&)>& isLeftover) {
  const QFileInfo target(path);
  const QDir folder = target.absoluteDir();
  const QString prefix = target.fileName() + QLatin1Char('.');
  const QDateTime now = QDateTime::currentDateTime();
  for (const QFileInfo& f : folder.entryInfoList({prefix + suffixPattern}, QDir::Files | QDir::Hidden))
    if (f.fileName().startsWith(prefix) && isLeftover(f.fileName().mid(prefix.size())) && !f.isSymLink() &&
        f.lastModified().secsTo(now) >= kLeftoverAgeSeconds)
      QFile::remove(f.absoluteFilePath());
}

// The rename of a save would replace a write-protected file in a folder the
// user may write without a word. The saving file asks the same only of the
// real user, and the short temporary name did not ask at all.
bool WritableWhereThere(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  return ::faccessat(AT_FDCWD, name.constData(), F_OK, AT_EACCESS) != 0 ||
         ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0;
}

QString TempFolder() {
  QString folder = QDir::tempPath();
  if (folder.isEmpty()) return QString();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

void SetAsideTmpdirThatIsNoFolder() {
  const QByteArray named = qgetenv("TMPDIR");
  struct stat st;
  if (!named.isEmpty() && (::stat(named.constData(), &st) != 0 || !S_ISDIR(st.st_mode))) qunsetenv("TMPDIR");
}

void FailWritesPastFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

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

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, const std::function<bool()>& goOn,
                         QString* error) {
  return WriteFilesAtomically({{path, bytes}}, error, goOn);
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

bool WriteFilesAtomically(const std::vector<FileToWrite>& files, QString* error, const std::function<bool()>& goOn) {
  // Each file goes through the saving file, or through a short temporary
  // name when its own name is too long for the saving file's (see above).
  struct Pending {
    std::unique_ptr<QSaveFile> save;
    std::unique_ptr<ShortNamedSave> shortNamed;
  };
  std::vector<Pending> pending;
  const auto fail = [&](const QString& path, const QString& reason) {
    if (error) *error = path + QStringLiteral(": ") + reason;
    for (auto& q : pending) {
      if (q.save) q.save->cancelWriting();
      if (q.shortNamed) q.shortNamed->Cancel();
    }
    return false;
  };
  // Asked before each piece: a stop removes every temporary written so far.
  const auto stopped = [&] {
    if (!goOn || goOn()) return false;
    for (auto& q : pending) {
      if (q.save) q.save->cancelWriting();
      if (q.shortNamed) q.shortNamed->Cancel();
    }
    if (error) error->clear();
    return true;
  };
  // Unbuffered, so that a write the system cuts short (a full disk) is seen
  // here rather than lost in a flush that commit does not check; the reason
  // is the system's own text.
  for (const FileToWrite& file : files) {
    const QString path = Normalise(file.path);
    RemoveLeftoverTemporaries(path);
    pending.emplace_back();
    Pending& p = pending.back();
    errno = 0;
    if (!WritableWhereThere(path)) return fail(file.path, SystemReasonText(errno != 0 ? errno : EACCES));
    if (NeedsShortTemporary(path)) {
      p.shortNamed = std::make_unique<ShortNamedSave>(path);
      if (!p.shortNamed->Open()) return fail(file.path, SystemReasonText(p.shortNamed->Errno()));
      for (qsizetype at = 0; at < file.bytes.size(); at += kWritePieceBytes) {
        if (stopped()) return false;
        const size_t piece = size_t(std::min(kWritePieceBytes, file.bytes.size() - at));
        if (!p.shortNamed->Write(file.bytes.constData() + at, piece))
          return fail(file.path, SystemReasonText(p.shortNamed->Errno()));
      }
      continue;
    }
    p.save = std::make_unique<QSaveFile>(path);
    QSaveFile& f = *p.save;
    QString reason;
    if (!DeviceWriteStep(f, [&] { return f.open(QIODevice::WriteOnly | QIODevice::Unbuffered); }, &reason))
      return fail(file.path, reason);
    for (qsizetype at = 0; at < file.bytes.size(); at += kWritePieceBytes) {
      if (stopped()) return false;
      const qsizetype piece = std::min(kWritePieceBytes, file.bytes.size() - at);
      if (!DeviceWriteStep(f, [&] { return f.write(file.bytes.constData() + at, piece) == piece; }, &reason))
        return fail(file.path, reason);
    }
  }
  if (stopped()) return false;
  for (size_t i = 0; i < pending.size(); ++i) {
    Pending& p = pending[i];
    QString reason;
    if (p.save) {
      if (!DeviceWriteStep(*p.save, [&] { return p.save->commit(); }, &reason)) return fail(files[i].path, reason);
    } else if (!p.shortNamed->Commit()) {
      return fail(files[i].path, SystemReasonText(p.shortNamed->Errno()));
    }
  }
  return true;
}

}  // namespace core
