#pragma once
// Helpers shared by the tests of every subsystem.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

// Puts the program folder, the source folder and the real-data folder of this
// build into the environment (ZV_PROGRAM_DIR, ZV_SOURCE_DIR, ZV_SHARED_DIR)
// unless they are set already, and puts the user's data and settings places
// (XDG_DATA_HOME, XDG_CONFIG_HOME) and the runtime folder (XDG_RUNTIME_DIR)
// under the temporary folder, so that no test writes into the user's own and
// no two test programs share a lock; the test mains call it first.
void SetTestEnvironment();

// The program folder of this build (executables and the maker's library).
QString ProgramDir();

// The maker's library built beside the programs.
QString MakerLibraryPath();

// Folder of the calling subsystem's fixtures (its testdata/ folder).
QString TestDataPath(const char* testdataDir, const QString& name);

// Folder with the real terrain tiles and reference figures that live beside the
// repository; empty when it is not there.
QString SharedDir();

// The full path of a file in the shared folder, or empty when it is missing.
QString SharedFile(const QString& relative);

QByteArray ReadWholeFile(const QString& path);
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

// While it lives, no file of the process may grow beyond bytes: a write past
// that fails with the system's "File too large" (EFBIG), as a full disk fails
// a write. Works for every user, also where a read-only folder would not stop
// the administrator.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long long oldCur_ = 0;
  void (*oldHandler_)(int) = nullptr;
};

// The system's text for "File too large", as the failures above report it.
QString FileTooLargeText();

// While it lives, a file the user may not read (mode 000) cannot be opened,
// as for any user but the administrator: a test run as the administrator,
// whose opens no mode stops, runs meanwhile as the user "nobody" of the group
// "nogroup" (only its effective ids and its groups change; the destructor
// gives the administrator back).
// The file's folders must let that user pass (mode 0755 at least).
class WithoutAccessRights {
 public:
  WithoutAccessRights();
  ~WithoutAccessRights();
  WithoutAccessRights(const WithoutAccessRights&) = delete;
  WithoutAccessRights& operator=(const WithoutAccessRights&) = delete;

  // False where the administrator could not become "nobody" here: modes do
  // not stop its opens, and the test should skip.
  bool Holds() const { return holds_; }

 private:
  void Restore();

  bool wasAdministrator_ = false;
  bool holds_ = true;
  std::vector<unsigned> groups_;
};

// The system's text for "Permission denied", as a refused open reports it.
QString PermissionDeniedText();

}  // namespace testsupport

// Skips the current test with a clear message when a real-data file is absent.
#define ZV_REQUIRE_SHARED_FILE(var, relative)                                          \
  const QString var = testsupport::SharedFile(relative);                               \
  if (var.isEmpty())                                                                   \
  GTEST_SKIP() << "real data file " << (relative)                                      \
               << " not found beside the repository (../shared); skipping"
