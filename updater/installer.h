#pragma once
// Installing a release package into the program folder without ever leaving
// it half replaced. Before anything is written the package is checked: its
// signature (updater/signature.h) and its members, of which only plain files
// are taken (a link, folder, device, pipe or socket member refuses the whole
// package, as do two members whose names, folder names dropped, are the same
// without regard to case, and names the installation keeps for itself).
// Then the archive is unpacked (folder names dropped) into a staging folder
// inside the program folder, so that every later step is a rename on one
// file system, and each file is renamed into place after its old copy moved
// to a backup folder (a file whose name differs from a member's only in case
// is that member's old copy, and keeps its name); a failure puts every file back. Installed files get
// mode 0755 when they are programs (stored with an execute bit, or replacing
// a file that is executable) and 0644 otherwise. Removing the backup's list of
// files is the commit point; the rest of the backup goes after it. A staging
// or backup folder that a killed run left is undone by
// RecoverInterruptedInstall at the next start of the updater or a program.
#include <QString>

#include "platform/archive.h"
#include "updater/signature.h"

namespace updater {

inline constexpr char kStagingFolder[] = ".zvupdate-staging";
inline constexpr char kBackupFolder[] = ".zvupdate-backup";

enum class InstallStatus {
  Installed,  // every member is in place
  Refused,    // the package failed its checks; nothing was written
  Failed,     // it could not be unpacked or put in place; everything was put back
};

struct InstallOptions {
  const platform::ArchiveLimits* Limits = nullptr;  // null: from the settings
  const PackageTrust* Trust = nullptr;              // null: from the settings
};

// Installs the package, checked against its signature file (empty: none).
// Unless Installed, *error names the package or the file and says what was
// wrong, and the program folder is as it was.
InstallStatus InstallPackage(const QString& zipPath, const QString& signaturePath, const QString& programFolder,
                             QString* error, const InstallOptions& options = {});

// Puts back what an interrupted installation had replaced and removes its
// staging and backup folders. Returns true when there was something to undo.
bool RecoverInterruptedInstall(const QString& programFolder);

// For the programs' start: when an installation's backup or staging folder is
// left in the program folder and no updater of this user is running, undoes
// it; the download folders a killed updater left in the temporary folder
// (RemoveLeftDownloadFolders) are removed then too. Cheap when there is
// nothing to do. True when an installation was undone.
bool RecoverInterruptedInstallAtStart(const QString& programFolder);

// For the programs' start, after RecoverInterruptedInstallAtStart undid an
// installation: when the file at programPath (the running program's own,
// taken before the undoing) is no longer the file this process runs, the
// undoing put the old release's program back, and this process, the
// interrupted release's, would run on with the old release's files. The
// program at programPath is then started in its place with the same
// arguments. Returns when there is nothing to do or that start failed.
void StartAgainIfProgramFileWasPutBack(const QString& programPath);

// The lock file that one running updater holds.
QString UpdaterLockPath();

// Tests: called after each file of an installation is renamed into place,
// with the number placed so far, and with 0 at the commit point (a test ends
// the process there).
void SetInstallStepHookForTests(void (*hook)(int placed));

}  // namespace updater
