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
#include <QString>

#include <functional>
#include <memory>

namespace platform {

using WaitHook = std::function<bool()>;

enum class OpenStatus {
  Opened,     // the request is open; its data can be read
  Failed,     // no connection, no answer, a transfer error, a refused certificate
  Missing,    // the server answered that the file is not there (HTTP 400 and above, FTP error reply)
  Cancelled,  // the wait hook asked to stop
};

enum class ReadStatus {
  Data,       // count > 0 bytes were read
  End,        // the end of the data: count is 0
  Failed,     // the transfer broke off (cut connection, short body, time-out)
  Cancelled,  // the wait hook asked to stop
};

class InternetRequest;
class FtpConnection;

// One session: its settings apply to every request opened through it, and
// it keeps the connections of its requests open for reuse.
class InternetSession {
 public:
  // agent: the User-Agent text (none sent when empty). proxy: "host:port"
  // (or any proxy address libcurl accepts), handed over unchanged; empty
  // means the system's settings (the proxy variables of the environment).
  static std::unique_ptr<InternetSession> Open(const QString& agent, const QString& proxy);
  ~InternetSession();
  InternetSession(const InternetSession&) = delete;
  InternetSession& operator=(const InternetSession&) = delete;

  // Opens the address and waits until the answer's headers are in (or the
  // first data of an FTP file). passiveFtp chooses passive mode for ftp
  // addresses; without it FTP runs in active mode.
  std::unique_ptr<InternetRequest> OpenUrl(const QString& url, bool passiveFtp, const WaitHook& hook,
                                           OpenStatus* status, QString* error = nullptr);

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
                                            OpenStatus* status, QString* error = nullptr);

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

  struct Impl;  // opaque: defined in the implementation only

 private:
  InternetRequest();
  std::unique_ptr<Impl> d;
  friend class InternetSession;
  friend class FtpConnection;
};

// The anonymous FTP password sent with every FTP login.
QString AnonymousFtpPassword();

// Certificate authorities trusted for HTTPS besides (instead of) the system's:
// a PEM file. Empty restores the system's store. Tests use it to trust the
// certificate of their own loopback server.
void SetCertificateAuthorityFile(const QString& pemPath);

}  // namespace platform
