#pragma once
// Installing a release package into the program folder without ever leaving
// it half replaced. The archive is unpacked (folder names dropped, unsafe
// names refused) into a staging folder inside the program folder, so that
// every later step is a rename on one file system; any refused member or
// failure ends there with nothing installed touched. Then each file is
// renamed into place after its old copy moved to a backup folder; a failure
// puts every file back. The backup goes last. A replaced file keeps its
// permissions; a new one takes the member's stored Unix permissions (never
// set-id), else 0644. A staging or backup folder that a killed run left is
// undone by RecoverInterruptedInstall at the next start.
#include <QString>

#include "platform/archive.h"

namespace updater {

inline constexpr char kStagingFolder[] = ".zvupdate-staging";
inline constexpr char kBackupFolder[] = ".zvupdate-backup";

// True when every member was installed; otherwise *error names the archive or
// the file and what went wrong, and the program folder is as it was.
// limits: null reads them from the settings.
bool InstallPackage(const QString& zipPath, const QString& programFolder, QString* error,
                    const platform::ArchiveLimits* limits = nullptr);

// Puts back what an interrupted installation had replaced and removes its
// staging and backup folders. Returns true when there was something to undo.
bool RecoverInterruptedInstall(const QString& programFolder);

}  // namespace updater
