#pragma once
// The update check: asks the maker's site which release is current, and when
// it differs from the running one offers to hand over to the updater program,
// which downloads and installs it. The hand-over happens only after the main
// window's normal exit went through, so unsaved work is never lost.
#include <QString>
#include <QStringList>
#include <QVersionNumber>

#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "core/port.h"
#include "platform/internet.h"

namespace updatecheck {

// What the check needs from the platform: ports bound to working defaults
// that tests replace. The main window's exit before the hand-over is the
// port UnloadMainWindow (updatecheck/ports.h).
struct UpdateCheckServicesRecord {
  // Starts a program with its arguments without waiting; false when it could not.
  core::Port<bool(const QString& program, const QStringList& arguments)> StartProgram{"updatecheck.StartProgram"};
  // Opens a web page in the user's browser.
  core::Port<void(const QString& url)> OpenWebPage{"updatecheck.OpenWebPage"};
  // Ends the program at once (after the main window has closed).
  core::Port<void()> EndProgram{"updatecheck.EndProgram"};
};

UpdateCheckServicesRecord& UpdateCheckServices();

// The edition code handed to the updater.
QString EditionCode();

// The update site (terrain::UpdateSite) followed by "/download/".
QString DownloadAddress();

// The running version as major.minor.revision.
QString RunningVersion();

// The version query: the download address, "version.", "aspx" when the
// maker's site is on, "?ID=ZVW", the edition code, the installation
// identifier, "&VER=" and the running version.
QString UpdateCheckQuery(const QString& appId, const QString& runningVersion);

// The published version read from a reply: the last whole version number
// (digits and points, three numbers) in it. Empty when there is none;
// *malformed is set when a number with two points cannot be read.
QVersionNumber ReadPublishedVersion(const QByteArray& reply, bool* malformed = nullptr);

// The bounds of the version query: its reply is a few bytes, so at most
// kMaxReplyBytes arriving within kReplySeconds (or the settings' tighter
// bounds). The start-up check runs before the menus are usable, where no
// Stop can end it: a server that streamed without end, or trickled just
// above the minimum rate, held the program's start for the session's 30
// minutes.
inline constexpr int64_t kMaxReplyBytes = int64_t(1) << 20;
inline constexpr long kReplySeconds = 30;
platform::TransferLimits VersionQueryLimits();

// The kept updater (the delivered program) and the working copy that is
// started, both in the program folder.
QString KeptUpdaterPath();
QString WorkingUpdaterPath();

// Runs the check: interactive from the Help menu (every outcome is told),
// otherwise at start-up (silent unless there is a different version). The
// download and the messages go to the sink, which is ended after the download.
void CheckForUpdate(bool interactive, core::JobSink& sink);

}  // namespace updatecheck
