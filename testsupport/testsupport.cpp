#include "testsupport/testsupport.h"

#include <sys/resource.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace testsupport {

void SetTestEnvironment() {
  const struct { const char* name; const char* value; } vars[] = {
#ifdef ZV_BUILD_PROGRAM_DIR
      {"ZV_PROGRAM_DIR", ZV_BUILD_PROGRAM_DIR},
#endif
#ifdef ZV_BUILD_SOURCE_DIR
      {"ZV_SOURCE_DIR", ZV_BUILD_SOURCE_DIR},
#endif
#ifdef ZV_BUILD_SHARED_DIR
      {"ZV_SHARED_DIR", ZV_BUILD_SHARED_DIR},
#endif
      {"QT_QPA_PLATFORM", "offscreen"},
  };
  for (const auto& v : vars)
    if (qEnvironmentVariableIsEmpty(v.name)) qputenv(v.name, v.value);
  // Tests run in one locale whatever the developer's own: the application
  // object takes the C library's locale and the default number form from the
  // environment, and tests that expect '.' in a number shown, read a message
  // of the C library or write a fixture would otherwise fail, or write commas,
  // under a decimal-comma or Persian locale. A test about another locale sets
  // it itself. The programs a test starts inherit the same.
  qputenv("LC_ALL", "C.UTF-8");
  qunsetenv("LANGUAGE");
  // The program's own data folders (under the user's data location) are made
  // on first use: in tests under the temporary folder, never in the home folder.
  qputenv("XDG_DATA_HOME", QFile::encodeName(QDir::tempPath() + QStringLiteral("/zvtest-data")));
  // Settings kept in the registry form by a test that names no registry
  // folder of its own (and by the programs a test starts) go to a folder of
  // this test program, removed when it ends: never into the user's own
  // settings, which the programs read, and never into a file that test
  // programs running at the same time write (their values crossed).
  static QTemporaryDir config(QDir::tempPath() + QStringLiteral("/zvtest-config-XXXXXX"));
  if (config.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  // The runtime folder holds the updater's lock, which one machine shares:
  // each test program has its own (owner-only, as the runtime folder must
  // be), so update tests running at the same time do not take each other's
  // lock and leave an interrupted install unrepaired.
  static QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/zvtest-runtime-XXXXXX"));
  if (runtime.isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

QString ProgramDir() {
  QString folder = qEnvironmentVariable("ZV_PROGRAM_DIR");
  if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../program");
  return folder;
}

QString MakerLibraryPath() { return QDir(ProgramDir()).filePath(QStringLiteral("libzvwdlx32.so")); }

QString TestDataPath(const char* testdataDir, const QString& name) {
  return QDir(QString::fromUtf8(testdataDir)).filePath(name);
}

QString SharedDir() {
  QString dir = qEnvironmentVariable("ZV_SHARED_DIR");
#ifdef ZV_SHARED_DIR
  if (dir.isEmpty()) dir = QString::fromUtf8(ZV_SHARED_DIR);
#endif
  if (dir.isEmpty() || !QFileInfo(dir).isDir()) return {};
  return QDir(dir).absolutePath();
}

QString SharedFile(const QString& relative) {
  const QString dir = SharedDir();
  if (dir.isEmpty()) return {};
  const QString path = QDir(dir).filePath(relative);
  return QFileInfo::exists(path) ? path : QString();
}

QByteArray ReadWholeFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

FileSizeLimit::FileSizeLimit(long long bytes) {
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  oldCur_ = limit.rlim_cur;
  limit.rlim_cur = rlim_t(bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = rlim_t(oldCur_);
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler_);
}

QString FileTooLargeText() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }

// The administrator's groups go too (its group would still open files of
// its group); they are given back with the user.
WithoutAccessRights::WithoutAccessRights() : wasAdministrator_(geteuid() == 0) {
  if (!wasAdministrator_) return;
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNoGroup = 65534;
  groups_.resize(size_t(std::max(0, getgroups(0, nullptr))));
  if (getgroups(int(groups_.size()), groups_.data()) < 0) groups_.clear();
  // A machine that withholds the right to change user (a container without
  // it) leaves the administrator as it was; the test then skips (`Holds`).
  const bool groupsDropped = setgroups(0, nullptr) == 0;
  if (groupsDropped && setegid(kNoGroup) == 0 && seteuid(kNobody) == 0) return;
  // Undone as far as it went (the user itself did not change).
  if ((getegid() != 0 && setegid(0) != 0) ||
      (groupsDropped && setgroups(groups_.size(), groups_.data()) != 0))
    ADD_FAILURE() << "cannot run as the administrator again: " << std::strerror(errno);
  wasAdministrator_ = false;
  holds_ = false;
}

void WithoutAccessRights::Restore() {
  if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(groups_.size(), groups_.data()) != 0)
    ADD_FAILURE() << "cannot run as the administrator again: " << std::strerror(errno);
}

WithoutAccessRights::~WithoutAccessRights() {
  if (wasAdministrator_) Restore();
}

QString PermissionDeniedText() { return QString::fromLocal8Bit(std::strerror(EACCES)); }

}  // namespace testsupport
