#include "platform/internet.h"

#include <QUrl>

#include <curl/curl.h>

#include "core/settings.h"
#include "core/texts.h"

#include <string>

namespace platform {
namespace {

// Why a transfer failed.
// "the answer is larger than the limit of %1 bytes"
const char kAnswerTooLarge[] =
    "067E06270633062E0020062706320020062D062F00200025003100200628062706CC062A002006280632063106AF200C062A063100200627"
    "0633062A";
// "the transfer is too slow"
const char kTooSlow[] =
    "06270646062A0642062706440020062806CC06340020062706320020062D062F002006A90646062F002006270633062A";
// "the request could not be started"
const char kNotStarted[] = "062F0631062E064806270633062A00200622063A06270632002006460634062F";
// "no FTP host"
const char kNoFtpHost[] =
    "064506CC063206280627064600200046005400500020062F0627062F0647002006460634062F0647002006270633062A";

// "the server sent the request on to an address the program does not follow: "
const char kRedirectNotFollowed[] =
    "06330631064806310020062F0631062E064806270633062A0020063106270020062806470020064606340627064606CC200C062706CC0020"
    "064106310633062A0627062F002006A9064700200628063106460627064506470020062F064606280627064400200646064506CC200C06A9"
    "0646062F003A0020";

// Bytes kept waiting for the reader before the transfer is paused.
constexpr size_t kPauseAbove = 1 << 20;
// How long a wait lasts between two calls of the caller's hook.
constexpr int kPollMs = 50;
// Giving up on a server: no connection within this time, or no FTP reply
// for this long.
constexpr long kConnectTimeoutS = 30;
constexpr long kReplyTimeoutS = 60;

QString g_caFile;

void GlobalInit() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

bool IsFtpUrl(const QString& url) { return url.startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive); }
bool IsHttpUrl(const QString& url) { return url.startsWith(QLatin1String("http"), Qt::CaseInsensitive); }

// What a finished transfer's code means to the caller of an open.
OpenStatus StatusOfFailure(CURLcode code, long response) {
  switch (code) {
    case CURLE_HTTP_RETURNED_ERROR:
      // A proxy that asks for a login did not let the request through.
      return response == 407 ? OpenStatus::Failed : OpenStatus::Missing;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_ACCESS_DENIED:
    // A server that answers with redirections without end is there, and
    // does not give the file: no lost connection.
    case CURLE_TOO_MANY_REDIRECTS:
      return OpenStatus::Missing;
    default:
      return OpenStatus::Failed;
  }
}

int64_t PositiveSetting(const char* key, int64_t fallback, int64_t most) {
  bool ok = false;
  const qlonglong v = core::GetSettingValue(QLatin1String(key), QString()).trimmed().toLongLong(&ok);
  return ok && v > 0 && v <= most ? int64_t(v) : fallback;
}

}  // namespace

TransferLimits TransferLimitsFromSettings() {
  TransferLimits limits;
  limits.MaxBytes = PositiveSetting("DownloadMaxSizeMB", limits.MaxBytes >> 20, int64_t(1) << 30) << 20;
  limits.MinBytesPerSecond = long(PositiveSetting("DownloadMinRate", limits.MinBytesPerSecond, 1 << 30));
  limits.SlowSeconds = long(PositiveSetting("DownloadSlowTime", limits.SlowSeconds, 86400));
  limits.TotalSeconds = long(PositiveSetting("DownloadTimeLimit", limits.TotalSeconds, 7 * 86400));
  return limits;
}

QString AddressWithoutPassword(const QString& url) {
  const qsizetype scheme = url.indexOf(QLatin1String("://"));
  if (scheme < 0) return url;
  const qsizetype start = scheme + 3;
  // The authority ends at the path, the query or the fragment.
  qsizetype end = url.size();
  for (const QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
    const qsizetype k = url.indexOf(c, start);
    if (k >= 0 && k < end) end = k;
  }
  const qsizetype at = url.lastIndexOf(QLatin1Char('@'), end - 1);
  if (at < start) return url;
  const qsizetype colon = url.indexOf(QLatin1Char(':'), start);
  if (colon < 0 || colon > at) return url;  // a user name alone
  return url.left(colon) + url.mid(at);
}

QString AnonymousFtpPassword() { return QStringLiteral("zavrel@example.com"); }

void SetCertificateAuthorityFile(const QString& pemPath) { g_caFile = pemPath; }

// ---------------------------------------------------------------------------
// The request: one easy handle inside its owner's multi handle, whose data
// the write callback collects for Read.

struct InternetRequest::Impl {
  CURLM* multi = nullptr;  // owned by the session or the FTP connection
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string buffer;
  size_t readPos = 0;
  bool gotData = false;
  bool done = false;
  bool paused = false;
  CURLcode result = CURLE_OK;
  char errorText[CURL_ERROR_SIZE] = {};
  int64_t maxBytes = INT64_MAX;
  int64_t received = 0;
  bool tooLarge = false;

  size_t Pending() const { return buffer.size() - readPos; }

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    const size_t n = size * count;
    // An answer that outgrows the bound ends here (curl then fails the
    // transfer with a write error).
    if (int64_t(n) > self->maxBytes - self->received) {
      self->tooLarge = true;
      return 0;
    }
    if (self->Pending() > kPauseAbove) {
      self->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    // Drop what the reader has taken, so the buffer holds little more than
    // the bytes still waiting.
    if (self->readPos > 0 && (self->readPos == self->buffer.size() || self->readPos > (1u << 16))) {
      self->buffer.erase(0, self->readPos);
      self->readPos = 0;
    }
    self->buffer.append(data, n);
    self->received += int64_t(n);
    if (n > 0) self->gotData = true;
    return n;
  }

  // Runs the transfer until cond() holds or it is finished. False when the
  // hook asked to stop.
  template <typename Cond>
  bool RunUntil(Cond cond, const WaitHook& hook) {
    for (;;) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      // The multi handle tells each transfer's end once, to whichever
      // request reads its messages: an end of another request open on the
      // same session is handed to that request, which would otherwise wait
      // for it for ever.
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Impl* owner = nullptr;
        if (msg->easy_handle == easy) owner = this;
        else curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&owner));
        if (owner) {
          owner->done = true;
          owner->result = msg->data.result;
        }
      }
      if (cond() || done) return true;
      if (hook && !hook()) return false;
      curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
  }

  void Resume() {
    if (paused && Pending() < kPauseAbove / 2) {
      paused = false;
      curl_easy_pause(easy, CURLPAUSE_CONT);
    }
  }

  long Response() const {
    long code = 0;
    if (easy) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  // The server answered with a redirection to an address of a scheme a
  // request may not follow (a local file, a protocol the program does not
  // use, plain HTTP from HTTPS): the server is there and gives no file.
  // Taken for a lost connection, it ended a merge as one.
  bool RedirectRefused() const {
    if (result != CURLE_UNSUPPORTED_PROTOCOL || !easy) return false;
    long redirects = 0;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    return redirects > 0;
  }

  // The address the redirection named, as it may be shown.
  QString RefusedAddress() const {
    char* url = nullptr;
    if (easy) curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
    return url ? AddressWithoutPassword(QString::fromUtf8(url)) : QString();
  }

  TransferLimit Limit() const {
    if (tooLarge || result == CURLE_FILESIZE_EXCEEDED) return TransferLimit::TooLarge;
    if (result == CURLE_OPERATION_TIMEDOUT) return TransferLimit::TooSlow;
    return TransferLimit::None;
  }

  QString ErrorText() const {
    switch (Limit()) {
      case TransferLimit::TooLarge:
        return core::ResolveText(kAnswerTooLarge).arg(maxBytes);
      case TransferLimit::TooSlow:
        return core::ResolveText(kTooSlow);
      case TransferLimit::None:
        break;
    }
    if (RedirectRefused()) return core::ResolveText(kRedirectNotFollowed) + RefusedAddress();
    if (errorText[0]) return QString::fromLocal8Bit(errorText);
    return QString::fromLatin1(curl_easy_strerror(result));
  }
};

InternetRequest::InternetRequest() : d(std::make_unique<Impl>()) {}

InternetRequest::~InternetRequest() {
  if (d->easy) {
    curl_multi_remove_handle(d->multi, d->easy);
    curl_easy_cleanup(d->easy);
  }
  curl_slist_free_all(d->headers);
}

long InternetRequest::ResponseCode() const { return d->Response(); }

TransferLimit InternetRequest::LimitReached() const { return d->Limit(); }

ReadStatus InternetRequest::Read(char* buffer, int size, int* count, const WaitHook& hook, QString* error) {
  *count = 0;
  if (size <= 0) return ReadStatus::Data;
  // Like a blocking read of a file: the block is filled unless the data ends
  // first, however the network splits it (a first block of one byte would
  // fail the callers' check of the first bytes). A paused transfer already
  // holds more than any block a caller asks for.
  if (d->Pending() < size_t(size) && !d->done) {
    d->Resume();
    if (!d->RunUntil([&] { return d->Pending() >= size_t(size) || d->paused; }, hook)) return ReadStatus::Cancelled;
  }
  if (d->Pending() > 0) {
    const size_t n = std::min<size_t>(size_t(size), d->Pending());
    std::copy_n(d->buffer.data() + d->readPos, n, buffer);
    d->readPos += n;
    *count = int(n);
    d->Resume();
    return ReadStatus::Data;
  }
  // Finished and drained.
  if (d->result == CURLE_OK) return ReadStatus::End;
  if (error) *error = d->ErrorText();
  return ReadStatus::Failed;
}

namespace {

// The address as curl takes it: characters that a URL carries encoded (a
// blank in a typed server folder, say) are encoded; what is already
// encoded stays as it is.
QByteArray EncodedUrl(const QString& url) {
  const QUrl parsed(url, QUrl::TolerantMode);
  return parsed.isValid() ? parsed.toEncoded() : url.toUtf8();
}

// The settings every request shares.
void ApplyCommonOptions(CURL* easy, const QString& url, const QString& agent, const QString& proxy,
                        const TransferLimits& limits, char* errorText) {
  curl_easy_setopt(easy, CURLOPT_URL, EncodedUrl(url).constData());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
  if (!agent.isEmpty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.toUtf8().constData());
  if (!proxy.isEmpty()) curl_easy_setopt(easy, CURLOPT_PROXY, proxy.toUtf8().constData());
  // Only the network schemes a download may use; a redirect may not lead to
  // a local file or another protocol.
  if (curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp,smb,smbs") != CURLE_OK)
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  // A secure address stays secure: its redirections may lead to HTTPS only.
  const bool secure = url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https,ftp");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  // An HTTP answer of 400 or more is not data: the file is not there.
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  // A transfer that crawls (or falls silent) ends; so does one that announces
  // more than the bound (one that does not say is stopped by the write callback).
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.MinBytesPerSecond);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.SlowSeconds);
  // ... and so does one that crawls just above the minimum rate: a whole
  // request has a deadline.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, limits.TotalSeconds);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBytes));
  curl_easy_setopt(easy, CURLOPT_FTP_RESPONSE_TIMEOUT, kReplyTimeoutS);
  // HTTPS: the server's certificate and name are always checked.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!g_caFile.isEmpty()) curl_easy_setopt(easy, CURLOPT_CAINFO, g_caFile.toLocal8Bit().constData());
  if (IsFtpUrl(url)) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, "anonymous");
    curl_easy_setopt(easy, CURLOPT_PASSWORD, AnonymousFtpPassword().toLatin1().constData());
  }
}

// Starts a request in the multi handle and waits until its first data has
// arrived or it has finished.
std::unique_ptr<InternetRequest> StartAndAwait(std::unique_ptr<InternetRequest> request, CURLM* multi,
                                               const WaitHook& hook, OpenStatus* status, QString* error,
                                               TransferLimit* limit, InternetRequest::Impl* d) {
  d->multi = multi;
  if (limit) *limit = TransferLimit::None;
  curl_easy_setopt(d->easy, CURLOPT_PRIVATE, d);
  if (curl_multi_add_handle(multi, d->easy) != CURLM_OK) {
    curl_easy_cleanup(d->easy);
    d->easy = nullptr;
    *status = OpenStatus::Failed;
    if (error) *error = core::ResolveText(kNotStarted);
    return nullptr;
  }
  if (!d->RunUntil([&] { return d->gotData; }, hook)) {
    *status = OpenStatus::Cancelled;
    return nullptr;
  }
  if (d->done && d->result != CURLE_OK && !d->gotData) {
    *status = d->RedirectRefused() ? OpenStatus::Missing : StatusOfFailure(d->result, d->Response());
    if (error) *error = d->ErrorText();
    if (limit) *limit = d->Limit();
    return nullptr;
  }
  *status = OpenStatus::Opened;
  return request;
}

}  // namespace

// ---------------------------------------------------------------------------
// The session: a multi handle whose connection cache its requests share.

struct InternetSession::Impl {
  CURLM* multi = nullptr;
  QString agent;
  QString proxy;
  TransferLimits limits;
};

InternetSession::InternetSession() : d(std::make_unique<Impl>()) {}

InternetSession::~InternetSession() {
  if (d->multi) curl_multi_cleanup(d->multi);
}

std::unique_ptr<InternetSession> InternetSession::Open(const QString& agent, const QString& proxy) {
  GlobalInit();
  std::unique_ptr<InternetSession> session(new InternetSession());
  session->d->multi = curl_multi_init();
  if (!session->d->multi) return nullptr;
  session->d->agent = agent;
  session->d->proxy = proxy;
  session->d->limits = TransferLimitsFromSettings();
  return session;
}

void InternetSession::SetLimits(const TransferLimits& limits) { d->limits = limits; }
const TransferLimits& InternetSession::Limits() const { return d->limits; }

const QString& InternetSession::Agent() const { return d->agent; }
const QString& InternetSession::Proxy() const { return d->proxy; }

std::unique_ptr<InternetRequest> InternetSession::OpenUrl(const QString& url, bool passiveFtp, const WaitHook& hook,
                                                          OpenStatus* status, QString* error,
                                                          TransferLimit* limit) {
  std::unique_ptr<InternetRequest> request(new InternetRequest());
  InternetRequest::Impl* r = request->d.get();
  r->easy = curl_easy_init();
  if (!r->easy) {
    *status = OpenStatus::Failed;
    return nullptr;
  }
  curl_easy_setopt(r->easy, CURLOPT_WRITEFUNCTION, &InternetRequest::Impl::Write);
  curl_easy_setopt(r->easy, CURLOPT_WRITEDATA, r);
  ApplyCommonOptions(r->easy, url, d->agent, d->proxy, d->limits, r->errorText);
  r->maxBytes = d->limits.MaxBytes;
  if (IsHttpUrl(url)) {
    // Always from the server, never from a cache on the way.
    r->headers = curl_slist_append(r->headers, "Cache-Control: no-cache");
    r->headers = curl_slist_append(r->headers, "Pragma: no-cache");
    curl_easy_setopt(r->easy, CURLOPT_HTTPHEADER, r->headers);
    // An answer in a content coding (a server that keeps its files
    // compressed sends them so, asked or not) is decoded: the file is what
    // the address names, not its compressed form.
    curl_easy_setopt(r->easy, CURLOPT_ACCEPT_ENCODING, "");
  }
  if (IsFtpUrl(url) && !passiveFtp) curl_easy_setopt(r->easy, CURLOPT_FTPPORT, "-");
  return StartAndAwait(std::move(request), d->multi, hook, status, error, limit, r);
}

// ---------------------------------------------------------------------------
// The FTP connection: a multi handle of its own, so that its logged-in
// control connection is kept for the files opened through it and closed with it.

struct FtpConnection::Impl {
  CURLM* multi = nullptr;
  QString host;
  QString agent;
  QString proxy;
  TransferLimits limits;
};

FtpConnection::FtpConnection() : d(std::make_unique<Impl>()) {}

FtpConnection::~FtpConnection() {
  if (d->multi) curl_multi_cleanup(d->multi);
}

const QString& FtpConnection::Host() const { return d->host; }

std::unique_ptr<FtpConnection> InternetSession::ConnectFtp(const QString& host, const WaitHook& hook,
                                                           QString* error) {
  if (host.isEmpty() || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('@'))) {
    if (error) *error = core::ResolveText(kNoFtpHost);
    return nullptr;
  }
  std::unique_ptr<FtpConnection> connection(new FtpConnection());
  connection->d->multi = curl_multi_init();
  if (!connection->d->multi) return nullptr;
  connection->d->host = host;
  connection->d->agent = d->agent;
  connection->d->proxy = d->proxy;
  connection->d->limits = d->limits;

  // Log in without transferring anything; the control connection stays in
  // the connection's cache for the files opened next.
  InternetRequest probe;
  InternetRequest::Impl* r = probe.d.get();
  r->easy = curl_easy_init();
  if (!r->easy) return nullptr;
  const QString url = QStringLiteral("ftp://") + host + QStringLiteral("/");
  ApplyCommonOptions(r->easy, url, d->agent, d->proxy, d->limits, r->errorText);
  curl_easy_setopt(r->easy, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(r->easy, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(r->easy, CURLOPT_WRITEFUNCTION, &InternetRequest::Impl::Write);
  curl_easy_setopt(r->easy, CURLOPT_WRITEDATA, r);
  r->multi = connection->d->multi;
  curl_easy_setopt(r->easy, CURLOPT_PRIVATE, r);
  if (curl_multi_add_handle(r->multi, r->easy) != CURLM_OK) return nullptr;
  if (!r->RunUntil([] { return false; }, hook)) return nullptr;
  if (r->result != CURLE_OK) {
    if (error) *error = r->ErrorText();
    return nullptr;
  }
  return connection;
}

std::unique_ptr<InternetRequest> FtpConnection::OpenFile(const QString& remotePath, const WaitHook& hook,
                                                         OpenStatus* status, QString* error, TransferLimit* limit) {
  std::unique_ptr<InternetRequest> request(new InternetRequest());
  InternetRequest::Impl* r = request->d.get();
  r->easy = curl_easy_init();
  if (!r->easy) {
    *status = OpenStatus::Failed;
    return nullptr;
  }
  const QString path = remotePath.startsWith(QLatin1Char('/')) ? remotePath : QLatin1Char('/') + remotePath;
  const QString url = QStringLiteral("ftp://") + d->host +
                      QString::fromLatin1(QUrl::toPercentEncoding(path, "/%"));
  curl_easy_setopt(r->easy, CURLOPT_WRITEFUNCTION, &InternetRequest::Impl::Write);
  curl_easy_setopt(r->easy, CURLOPT_WRITEDATA, r);
  ApplyCommonOptions(r->easy, url, d->agent, d->proxy, d->limits, r->errorText);
  r->maxBytes = d->limits.MaxBytes;
  curl_easy_setopt(r->easy, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(r->easy, CURLOPT_TRANSFERTEXT, 0L);
  return StartAndAwait(std::move(request), d->multi, hook, status, error, limit, r);
}

}  // namespace platform
