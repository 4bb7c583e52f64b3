#pragma once
// The update: the release number from "version.html", the package of the
// installed edition and its signature "<package>.sig", all fetched over HTTPS
// into a private temporary folder, and the package, once its signature and
// members passed, installed into the program folder. Returns the text the
// wizard shows. Runs on the window's thread: the hook is called while the
// transfers wait and answers false to cancel.
#include <QString>

#include <functional>

#include "updater/installer.h"

namespace updater {

struct UpdateRequest {
  QString Site;              // the download folder address
  QString Edition;           // "irn"
  QString ProgramFolder;     // where the package is installed
  QString InstalledVersion;  // "major.minor.revision"
  InstallOptions Options;    // the bounds and the trusted key; unset: from the settings
};

struct UpdateHooks {
  // Shows the progress text: the file name, CR LF, the thousands of bytes received and " k".
  std::function<void(const QString&)> Progress;
  // Lets the window process its events; false asks the transfer to stop.
  std::function<bool()> KeepGoing;
};

struct UpdateOutcome {
  bool Installed = false;
  QString Text;
};

UpdateOutcome RunUpdateSequence(const UpdateRequest& request, const UpdateHooks& hooks);

// The progress text of a transfer.
QString DownloadProgressText(const QString& fileName, long long bytes);

// Removes the private download folders ("zvUpdate-" and six characters) that
// an update left in the temporary folder when it was killed (a package can
// be hundreds of megabytes): only this user's own folders, never through a
// link. Only for the updater's start, under the lock that one running updater
// holds, where no download of this user can be under way. Returns how many
// were removed.
int RemoveLeftDownloadFolders(const QString& tempFolder);

}  // namespace updater
