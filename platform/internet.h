#pragma once
// The internet session over libcurl: a session shared by a whole run (user
// agent, proxy), requests opened by address (HTTP, HTTPS with certificate
// checks, FTP in passive or active mode, SMB where the library has it), an
// anonymous FTP connection to one host whose files are opened by path, and
// reads of at most a caller-given number of bytes at a time.
//
// Every call that waits on the network calls the caller's WaitHook about
// every 50 ms; when the hook answers false the call gives up at once with
// Cancelled, so a window stays responsive and a Stop takes effect within a
// fraction of a second even while a server is silent.
//
// Every transfer is bounded: an answer larger than the session's size limit
// (announced or as it arrives), and a transfer whose rate stays below the
// minimum for the slow time (a server that crawls or falls silent), and one
// still running at its deadline (one that crawls just above the minimum), end
// as a failure that says which bound was met.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

using WaitHook = std::function<bool()>;

enum class OpenStatus {
  Opened,     // the request is open; its data can be read
  Failed,     // no connection, no answer, a transfer error, a refused certificate
  Missing,    // the server answered that the file is not there (HTTP 400 and above, FTP error reply,
              // redirections without end or to an address a request may not follow)
  Cancelled,  // the wait hook asked to stop
};

enum class ReadStatus {
  Data,       // count > 0 bytes were read
  End,        // the end of the data: count is 0
  Failed,     // the transfer broke off (cut connection, short body, time-out)
  Cancelled,  // the wait hook asked to stop
};

// Which bound ended a transfer.
enum class TransferLimit {
  None,
  TooLarge,  // the answer is, or grew, larger than MaxBytes
  TooSlow,   // below MinBytesPerSecond for SlowSeconds (or silent that long), or past TotalSeconds
};

struct TransferLimits {
  int64_t MaxBytes = int64_t(512) << 20;  // generous for the largest tile archive
  long MinBytesPerSecond = 512;
  long SlowSeconds = 60;
  long TotalSeconds = 1800;  // a request's whole time, connection included
};

// The bounds from the settings DownloadMaxSizeMB, DownloadMinRate (bytes a
// second), DownloadSlowTime and DownloadTimeLimit (seconds); a missing,
// unreadable or non-positive value gives the default.
TransferLimits TransferLimitsFromSettings();

class InternetRequest;
class FtpConnection;

// One session: its settings apply to every request opened through it, and
// it keeps the connections of its requests open for reuse.
class InternetSession {
 public:
  // agent: the User-Agent text (none sent when empty). proxy: "host:port"
  // (or any proxy address libcurl accepts), handed over unchanged; empty
  // means the system's settings (the proxy variables of the environment).
  // The transfer bounds are read from the settings.
  static std::unique_ptr<InternetSession> Open(const QString& agent, const QString& proxy);

  // The bounds of the requests opened from now on (also those of its FTP connections).
  void SetLimits(const TransferLimits& limits);
  const TransferLimits& Limits() const;
  ~InternetSession();
  InternetSession(const InternetSession&) = delete;
  InternetSession& operator=(const InternetSession&) = delete;

  // Opens the address and waits until the answer's headers are in (or the
  // first data of an FTP file). passiveFtp chooses passive mode for ftp
  // addresses; without it FTP runs in active mode. limit (when given) says
  // whether a failure was a bound.
  std::unique_ptr<InternetRequest> OpenUrl(const QString& url, bool passiveFtp, const WaitHook& hook,
                                           OpenStatus* status, QString* error = nullptr,
                                           TransferLimit* limit = nullptr);

  // Opens the anonymous FTP connection (port 21 unless the host names
  // another, user "anonymous") and logs in.
  std::unique_ptr<FtpConnection> ConnectFtp(const QString& host, const WaitHook& hook,
                                            QString* error = nullptr);

  const QString& Agent() const;
  const QString& Proxy() const;

 private:
  InternetSession();
  struct Impl;
  std::unique_ptr<Impl> d;
  friend class FtpConnection;
};

// An anonymous FTP connection to one host; files are opened by their path.
// Transfers run in active mode.
class FtpConnection {
 public:
  ~FtpConnection();
  FtpConnection(const FtpConnection&) = delete;
  FtpConnection& operator=(const FtpConnection&) = delete;

  const QString& Host() const;

  // Opens the remote file (path beginning with "/") for a binary read.
  std::unique_ptr<InternetRequest> OpenFile(const QString& remotePath, const WaitHook& hook,
                                            OpenStatus* status, QString* error = nullptr,
                                            TransferLimit* limit = nullptr);

 private:
  FtpConnection();
  struct Impl;
  std::unique_ptr<Impl> d;
  friend class InternetSession;
};

// One open request: its data is read in blocks.
class InternetRequest {
 public:
  ~InternetRequest();
  InternetRequest(const InternetRequest&) = delete;
  InternetRequest& operator=(const InternetRequest&) = delete;

  // Reads size bytes into buffer, fewer only at the end of the data or when
  // the transfer broke off; *count is the number read.
  ReadStatus Read(char* buffer, int size, int* count, const WaitHook& hook, QString* error = nullptr);

  // The status code of the answer (HTTP status or last FTP reply), 0 when none.
  long ResponseCode() const;

  // After a Failed read: whether a bound ended the transfer.
  TransferLimit LimitReached() const;

  struct Impl;  // opaque: defined in the implementation only

 private:
  InternetRequest();
  std::unique_ptr<Impl> d;
  friend class InternetSession;
  friend class FtpConnection;
};

// The address as it may be shown to the user: a password in it
// ("scheme://user:password@host/...") is left out, the user name kept.
QString AddressWithoutPassword(const QString& url);

// The anonymous FTP password sent with every FTP login.
QString AnonymousFtpPassword();

// Certificate authorities trusted for HTTPS besides (instead of) the system's:
// a PEM file. Empty restores the system's store. Tests use it to trust the
// certificate of their own loopback server.
void SetCertificateAuthorityFile(const QString& pemPath);

}  // namespace platform
