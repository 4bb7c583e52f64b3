#include "platform/archive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <unistd.h>
#include <vector>

#include "core/paths.h"
#include "core/settings.h"
#include "core/system.h"
#include "core/texts.h"
#include "platform/ports.h"

namespace platform {
namespace {

bool g_passwordRefused = false;
bool g_available = true;

// "Please enter your password!" (stored text).
constexpr char kPasswordPromptHex[] =
    "06440637064106270020063106450632002006390628064806310020062E0648062F0020063106270020064806270631062F002006460645062706CC06CC062F0021";

// Why an extraction failed (stored texts): %1 the archive, %2 the member.
// "%1: the archive library is not available"
constexpr char kNoLibrary[] =
    "00250031003A002006A9062A06270628062E06270646064700200628062706CC06AF0627064606CC0020062F06310020062F0633062A0631"
    "06330020064606CC0633062A";
// "%1: member %2 cannot be read"
constexpr char kMemberUnreadable[] =
    "00250031003A00200639063606480020002500320020062E064806270646062F064700200646064506CC200C06340648062F";
// "%1: member name '%2' refused"
constexpr char kNameRefused[] =
    "00250031003A00200646062706450020063906360648002000AB0025003200BB0020067E063006CC06310641062A0647002006460634062F";
// "%1: %2 refused: %3 bytes unpacked exceed the limit of %4 bytes"
constexpr char kMemberTooLarge[] =
    "00250031003A0020002500320020067E063006CC06310641062A0647002006460634062F003A00200025003300200628062706CC062A0020"
    "0628062706320634062F06470020062706320020062D062F00200025003400200628062706CC062A0020062806CC0634062A063100200627"
    "0633062A";
// "%1: %2 refused: the archive's %3 bytes unpacked exceed the limit of %4 bytes"
constexpr char kArchiveTooLarge[] =
    "00250031003A0020002500320020067E063006CC06310641062A0647002006460634062F003A00200025003300200628062706CC062A0020"
    "0628062706320634062F064700200628062706CC06AF0627064606CC0020062706320020062D062F00200025003400200628062706CC062A"
    "0020062806CC0634062A0631002006270633062A";
// "%1: %2 cannot be opened"
constexpr char kCannotOpen[] =
    "00250031003A002000250032002006280627063200200646064506CC200C06340648062F";
// "%1: %2 cannot be opened (no or wrong password)"
constexpr char kNoPassword[] =
    "00250031003A002000250032002006280627063200200646064506CC200C06340648062F0020002806AF0630063106480627069806470020"
    "062F0627062F0647002006460634062F0647002006CC0627002006460627062F06310633062A002006270633062A0029";
// "%1: %2 refused: more data than its declared size"
constexpr char kLongerThanDeclared[] =
    "00250031003A0020002500320020067E063006CC06310641062A0647002006460634062F003A0020062F0627062F06470020062206460020"
    "06270632002006270646062F062706320647002006270639064406270645200C0634062F06470020062806CC0634062A0631002006270633"
    "062A";
// "%1: %2 not extracted: %3"
constexpr char kNotExtracted[] =
    "00250031003A0020002500320020062806270632002006460634062F003A002000250033";
// "%1: no expected file in the archive"
constexpr char kNothingExpected[] =
    "00250031003A00200641062706CC06440020064506480631062F002006270646062A0638062706310020062F063100200628062706CC06AF"
    "0627064606CC0020064606CC0633062A";

QString Text(const char* hex) { return core::ResolveText(hex); }

void SetError(QString* error, const QString& text) {
  if (error && error->isEmpty()) *error = text;
}

// This machine's name as a temporary file carries it: letters, digits and
// '-', anything else as '_'.
QString MachineTag() {
  QString tag = QSysInfo::machineHostName();
  for (QChar& c : tag)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-')) c = QLatin1Char('_');
  return tag.isEmpty() ? QStringLiteral("_") : tag;
}

// The temporary files ("target.<index>.<pid>-<random>@<machine>.zvpart") that
// an extraction killed before it put them in place left in folder, for the
// targets named in names: those made on this machine whose program, named by
// its process number, no longer runs. The files of another copy still
// extracting the same member are kept, also those of a copy on another
// machine writing into a shared folder: its process number says nothing here.
// The folder is listed once for the whole archive: listed once a member, an
// archive of some thousands of small members took minutes, the folder
// growing by one temporary file a member.
void RemoveLeftoverParts(const QDir& folder, const QSet<QString>& names) {
  if (names.isEmpty()) return;
  static const QRegularExpression part(
      QStringLiteral("^(.+)\\.[0-9]+\\.([0-9]{1,9})-[0-9a-f]{1,8}@([A-Za-z0-9_-]+)\\.zvpart$"));
  const QString machine = MachineTag();
  for (const QFileInfo& f : folder.entryInfoList({QStringLiteral("*.zvpart")},
                                                 QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
    if (f.isSymLink()) continue;
    const QRegularExpressionMatch m = part.match(f.fileName());
    if (!m.hasMatch() || m.captured(3) != machine || !names.contains(m.captured(1))) continue;
    const pid_t pid = pid_t(m.captured(2).toLongLong());
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) QFile::remove(f.absoluteFilePath());
  }
}

// Writes one open member into a temporary file beside target, at most limit
// bytes of it. Returns the temporary file's path, or empty on a read or write
// failure (*why says what) or when the data runs past limit (*tooLong set).
// The temporary file is made anew under a name no one else holds (a random
// part, drawn again while the name exists): another copy of a program
// extracting the same member into the same folder at the same time has its
// own file, which a fixed name would have truncated and put in place under
// it, half written, while that copy still wrote into it. The name holds this
// program's process number and machine, so that a later extraction of the member can
// tell a killed one's file from a running one's and remove it.
QString WriteMember(zip_file_t* member, const QString& target, int64_t limit, QString* why, bool* tooLong) {
  QFile out;
  for (int attempt = 0;; ++attempt) {
    out.setFileName(target + QLatin1Char('.') + QString::number(::getpid()) + QLatin1Char('-') +
                    QString::number(QRandomGenerator::global()->generate(), 16) + QLatin1Char('@') + MachineTag() +
                    QStringLiteral(".zvpart"));
    errno = 0;
    if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) break;
    if (errno != EEXIST || attempt >= 100) {
      *why = core::DeviceFailureText(out, errno);
      return {};
    }
  }
  const auto fail = [&](const QString& reason) {
    *why = reason;
    out.close();
    out.remove();
    return QString();
  };
  char buffer[65536];
  int64_t written = 0;
  // A write the disk cuts short says the system's reason (DeviceWriteStep).
  QString reason;
  for (;;) {
    const zip_int64_t n = zip_fread(member, buffer, sizeof buffer);
    if (n < 0) return fail(QString::fromUtf8(zip_error_strerror(zip_file_get_error(member))));
    if (n == 0) break;
    if (written + n > limit) {
      *tooLong = true;
      return fail(QString());
    }
    if (!core::DeviceWriteStep(out, [&] { return out.write(buffer, n) == n; }, &reason)) return fail(reason);
    written += n;
  }
  if (!core::DeviceWriteStep(out, [&] { return out.flush() && ::fsync(out.handle()) == 0; }, &reason))
    return fail(reason);
  out.close();
  return out.fileName();
}

// Puts a written member in place of its target (an atomic rename).
bool CommitMember(const QString& part, const QString& target, QString* why) {
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0) return true;
  *why = core::SystemReasonText(errno);
  QFile::remove(part);
  return false;
}

int64_t MegabytesSetting(const char* key, int64_t fallback) {
  bool ok = false;
  const qlonglong mb = core::GetSettingValue(QLatin1String(key), QString()).trimmed().toLongLong(&ok);
  if (!ok || mb <= 0 || mb > (int64_t(1) << 30)) return fallback;
  return int64_t(mb) << 20;
}

}  // namespace

ArchiveLimits ArchiveLimitsFromSettings() {
  ArchiveLimits limits;
  limits.MaxMemberBytes = MegabytesSetting("UnzipMaxMemberMB", limits.MaxMemberBytes);
  limits.MaxTotalBytes = MegabytesSetting("UnzipMaxTotalMB", limits.MaxTotalBytes);
  return limits;
}

QString FlattenMemberName(const QString& storedName) {
  QString name = storedName;
  const int cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  if (cut >= 0) name = name.mid(cut + 1);
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};
  if (name.contains(QLatin1Char(':')) || name.contains(QChar(0))) return {};
  return name;
}

zip_t* OpenArchiveForReading(const QString& zipPath, QString* error) {
  QFile file;
  QString why;
  if (!core::OpenRegularFile(file, zipPath, &why)) {
    SetError(error, why);
    return nullptr;
  }
  // The library takes its own descriptor of the file already opened.
  const int fd = ::dup(file.handle());
  int code = ZIP_ER_OPEN;
  zip_t* archive = fd >= 0 ? zip_fdopen(fd, 0, &code) : nullptr;
  if (!archive) {
    if (fd >= 0) ::close(fd);
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    SetError(error, QStringLiteral("%1: %2").arg(zipPath, QString::fromUtf8(zip_error_strerror(&ze))));
    zip_error_fini(&ze);
  }
  return archive;
}

bool UnzipToFolder(const QString& zipPath, const QString& folder, const ArchiveMemberFilter& accept,
                   QString* error, const ArchiveLimits* limits) {
  if (!CheckUnzipDll()) {
    SetError(error, Text(kNoLibrary).arg(zipPath));
    return false;
  }
  const ArchiveLimits bounds = limits ? *limits : ArchiveLimitsFromSettings();
  zip_t* archive = OpenArchiveForReading(zipPath, error);
  if (!archive) return false;
  const QDir target(folder);
  bool ok = true;

  // 1. The members to write, their names checked and their declared sizes
  // bounded before anything is written.
  struct Member {
    zip_uint64_t index;
    QString stored;
    QString flat;
    int64_t size;
    bool encrypted;
  };
  std::vector<Member> members;
  bool anyAccepted = false;
  int64_t total = 0;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      ok = false;
      SetError(error, Text(kMemberUnreadable).arg(zipPath, QString::number(i)));
      continue;
    }
    const QString stored = QString::fromUtf8(st.name);
    if (stored.endsWith(QLatin1Char('/')) || stored.endsWith(QLatin1Char('\\'))) continue;  // a folder
    const QString flat = FlattenMemberName(stored);
    if (flat.isEmpty()) {
      ok = false;
      SetError(error, Text(kNameRefused).arg(zipPath, stored));
      continue;
    }
    if (accept && !accept(flat)) continue;
    anyAccepted = true;
    // A member without a declared size may still write up to the member bound.
    const int64_t size = (st.valid & ZIP_STAT_SIZE) && st.size <= uint64_t(INT64_MAX) ? int64_t(st.size)
                                                                                      : bounds.MaxMemberBytes;
    if (size > bounds.MaxMemberBytes || size > bounds.MaxTotalBytes - total) {
      const bool memberTooLarge = size > bounds.MaxMemberBytes;
      zip_discard(archive);
      if (error) error->clear();
      SetError(error, Text(memberTooLarge ? kMemberTooLarge : kArchiveTooLarge)
                          .arg(zipPath, stored, QString::number(memberTooLarge ? size : total + size),
                               QString::number(memberTooLarge ? bounds.MaxMemberBytes : bounds.MaxTotalBytes)));
      return false;
    }
    total += size;
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    members.push_back({zip_uint64_t(i), stored, flat, size, encrypted});
  }

  // 2. Each member into a temporary file beside its target; none is put in
  // place until every one is out, so a refusal for size leaves nothing.
  std::vector<std::pair<QString, QString>> written;  // temporary file, target
  const auto discardWritten = [&] {
    for (const auto& w : written) QFile::remove(w.first);
  };
  QSet<QString> names;
  for (const Member& m : members) names.insert(m.flat);
  RemoveLeftoverParts(target, names);
  QByteArray password;
  bool passwordAsked = false;
  for (const Member& m : members) {
    zip_file_t* member = nullptr;
    if (m.encrypted) {
      if (!passwordAsked && !g_passwordRefused) {
        passwordAsked = true;
        const QString typed = PlatformPorts().AskUnzipPassword(core::ResolveText(kPasswordPromptHex));
        if (typed.isEmpty()) g_passwordRefused = true;
        else password = core::WideToCodePage(typed);
      }
      if (!password.isEmpty()) member = zip_fopen_index_encrypted(archive, m.index, 0, password.constData());
    } else {
      member = zip_fopen_index(archive, m.index, 0);
    }
    if (!member) {
      ok = false;
      SetError(error, Text(m.encrypted ? kNoPassword : kCannotOpen).arg(zipPath, m.stored));
      continue;
    }
    const QString targetPath = target.filePath(m.flat);
    QString why;
    bool tooLong = false;
    // The temporary name holds the member's index behind a dot: without the
    // dot, member "x1" (index 0) and member "x" (index 10) shared one file.
    const QString part =
        WriteMember(member, targetPath + QLatin1Char('.') + QString::number(m.index), m.size, &why, &tooLong);
    zip_fclose(member);
    if (tooLong) {
      discardWritten();
      zip_discard(archive);
      if (error) error->clear();
      SetError(error, Text(kLongerThanDeclared).arg(zipPath, m.stored));
      return false;
    }
    if (part.isEmpty()) {
      ok = false;
      SetError(error, Text(kNotExtracted).arg(zipPath, m.stored, why));
      continue;
    }
    written.emplace_back(part, targetPath);
  }
  zip_discard(archive);

  // 3. In place, in archive order (a later member of the same name wins).
  for (const auto& [part, targetPath] : written) {
    QString why;
    if (!CommitMember(part, targetPath, &why)) {
      ok = false;
      SetError(error, Text(kNotExtracted).arg(zipPath, QFileInfo(targetPath).fileName(), why));
    }
  }
  if (accept && !anyAccepted) {
    SetError(error, Text(kNothingExpected).arg(zipPath));
    return false;
  }
  return ok;
}

bool CheckUnzipDll() {
  if (!g_available) return false;
  const char* version = zip_libzip_version();
  return version && *version;
}

bool UnzipPasswordRefused() { return g_passwordRefused; }
void SetUnzipAvailableForTests(bool available) { g_available = available; }
void ResetUnzipPasswordRefusedForTests() { g_passwordRefused = false; }

}  // namespace platform
