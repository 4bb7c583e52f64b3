#pragma once
// Downloads: one procedure fetches an HTTP(S) or FTP address, or copies a
// local file, into one local file, through the internet session shared by the
// whole run. It shows its progress through the job control, stops when the
// running job is stopped, and refuses an answer that is an error page or
// whose first bytes do not fit the file type its local name announces. A
// failed, refused or stopped download never leaves a file behind.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "platform/internet.h"

namespace terrain {

// Results of DownloadFile.
enum DownloadResult : int16_t {
  DownloadFailed = 0,   // no connection, the address cannot be opened, a read failed
  DownloadDone = 1,     // fetched, and its first bytes fit the local name
  DownloadMissing = 2,  // not on the server, refused by the content check, or stopped
};

// Fetches url into localPath (an existing file of that name is replaced only
// when the download succeeds). url is a network address when it begins with
// "http:", "https:", "ftp:/" or "smb:/" (in any case); any other text is a
// local file path, copied.
//   caption      text appended to the status line while the download runs
//   errorBox     report a failed connection or read in a message box rather
//                than in the status line
//   showStatus   show status texts; without keepProgress this also begins
//                job kind 19
//   keepProgress leave the job, the status line and the progress bar to the caller
// The download reports to the sink (its job, status line, progress, events,
// messages, Stop) and touches no other job control. A job running on the
// sink is needed (not stopped) unless showStatus is true and keepProgress
// false. DownloadFile never ends the job: the caller does. A user's Stop
// during the transfer stops the sink, which callers test.
//   limits       when given, the bounds of this one request (size, slow
//                time, deadline) in place of the session's, for an answer
//                known to be small; not for the shared FTP connection's files
//   why          when given: after a download the server refused or that
//                failed (not a stop), the address and what went wrong (the
//                server's error status, an answer of another file type, an
//                empty answer, the transfer's error); empty otherwise
int16_t DownloadFile(const QString& url, const QString& localPath, const QString& caption,
                     bool errorBox, bool showStatus, bool keepProgress, core::JobSink& sink,
                     const platform::TransferLimits* limits = nullptr, QString* why = nullptr);

// After a download that ran as its own job kind 19 inside the caller's job
// (showStatus without keepProgress), the caller's kind, progress maximum and
// status text come back (a nested Begin keeps the parts done), so its bar
// counts its own work again, not against the download's 100. Nothing after a
// stop.
void ResumeJobAfterDownload(int16_t kind, core::JobSink& sink);

// The receiving part of a download, without windows or job control, so
// worker threads use it as DownloadFile does: the answer of an open request
// is read block by block into a temporary file beside localPath, which
// becomes localPath only when the whole answer arrived (KeptFile). The first
// block must fit the type that localPath's extension announces (an error page
// under a .png name is refused). afterBlock, when given, runs after every
// block with the bytes received so far and returns false to stop.
//
// PrivateFile is for a file in the caller's own temporary folder, which no
// one else reads and which is deleted once read: it is written in place,
// without waiting for the disk, and removed when the transfer does not
// complete. Waiting for the disk once per tile cost more than the tile's
// transfer.
enum class ReceiveInto { KeptFile, PrivateFile };
struct Transfer {
  enum Outcome { Done, Refused, Failed, Stopped } outcome = Failed;
  int64_t received = 0;
  bool isPng = false;      // the first bytes are the PNG signature
  bool isJpeg = false;     // the first bytes are the JPEG signature
  bool pngAsJpeg = false;  // PNG data arrived under a .jpg name (kept; callers may convert it)
  bool empty = false;      // the answer ended before its first byte
  bool readBroke = false;  // a read failed (rather than the local file)
  bool localFault = false; // the local file could not be made or written (a missing folder, a full disk)
  QString error;           // the read's error text, or the local file's ("<file>: <why>")
  platform::TransferLimit limit = platform::TransferLimit::None;  // the bound that ended it then
};
Transfer ReceiveToFile(platform::InternetRequest& request, const QString& localPath, const platform::WaitHook& hook,
                       const std::function<bool(int64_t received)>& afterBlock = {},
                       ReceiveInto into = ReceiveInto::KeptFile);

// The content check of a download's first block: whether its first bytes
// fit the file type that the local name's extension announces (GIF, JPG,
// JPEG, PNG, ZIP; any other name takes any bytes). *pngAsJpeg is set when a
// PNG arrives under a .jpg name (accepted, converted afterwards).
bool FirstBlockFits(const QString& localPath, const QByteArray& block, bool* pngAsJpeg);

// "the server's answer is not of the expected file type": why an answer the
// content check refused gave nothing.
QString UnexpectedAnswerText();

// "Receiving from the Internet ... " (with its trailing blank), put by callers
// in front of the name of what they fetch.
QString GetDownloadStatusText();

// "*** Connecting to the Internet failed ***", as a failed download shows it
// in the status line.
QString DownloadFailureText();

// The warning box: the map picture cannot be received; please check the
// internet connection.
void ShowInternetError();

// Drops the shared internet session (after the connection options change and
// at program exit); the next download opens a new one with the current proxy
// and user-agent texts. The FTP connection is left alone.
void CloseInternetSession();

// Drops the FTP connection shared by the downloads of one long job; the job
// control calls it when the job ends.
void CloseFtpConnection();
// Closes it when it is open (at the end of every job); true when it was.
bool CloseSharedFtpConnection();

// Whether a shared session / FTP connection is open now (for tests and the
// options dialog).
bool InternetSessionOpen();
bool FtpConnectionOpen();

// Binds terrain's download and unzip ports (used by the land-cover loader)
// to DownloadFile, run as its own job with the status shown and no box, and
// to the archive layer.
void BindDownloadServices();


}  // namespace terrain
