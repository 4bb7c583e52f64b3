#include "terrain/internet/download.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>

#include <cstdlib>
#include <memory>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/ports.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/system.h"
#include "core/texts.h"
#include "platform/archive.h"
#include "platform/internet.h"
#include "terrain/internet/internetservers.h"
#include "terrain/ports.h"

namespace terrain {
namespace {

// Stored texts of the downloads.
// "Receiving from the Internet ... " (with its trailing blank)
constexpr char kReceivingText[] =
    "062F063106CC06270641062A0020062706320020062706CC0646062A06310646062A0020002E002E002E0020";
// "The map picture cannot be received"
constexpr char kPictureNotReceivedText[] =
    "0639062F064500200627064506A9062706460020062F063106CC06270641062A0020062A0635064806CC063100200646064206340647";
// "Please check the internet connection"
constexpr char kCheckConnectionText[] =
    "064406370641062700200627062A0635062706440020062806470020062706CC0646062A06310646062A0020063106270020062A062706"
    "CC06CC062F002006460645062706CC06CC062F";
// "Connecting to the Internet failed"
constexpr char kConnectFailedText[] =
    "0639062F06450020064506480641064206CC062A0020062F063100200627062A0635062706440020062806470020062706CC0646062A06"
    "310646062A";

// "Download stopped: the file is larger than the allowed limit"
constexpr char kTooLargeText[] =
    "062F063106CC06270641062A00200645062A06480642064100200634062F003A00200641062706CC0644002006280632063106AF200C062A"
    "06310020062706320020062D062F00200645062C06270632002006270633062A";
// "Download stopped: the transfer is too slow"
constexpr char kTooSlowText[] =
    "062F063106CC06270641062A00200645062A06480642064100200634062F003A0020063306310639062A002006270646062A064206270644"
    "00200628063306CC06270631002006A90645002006270633062A";

// Why a download gave nothing, after its address (for the caller's message).
// "the server's answer is not of the expected file type"
constexpr char kUnexpectedAnswerText[] =
    "067E06270633062E00200633063106480631002006270632002006460648063900200641062706CC06440020064506480631062F00200627"
    "0646062A0638062706310020064606CC0633062A";
// "empty answer"
constexpr char kEmptyAnswerText[] = "067E06270633062E0020062E0627064406CC002006270633062A";

constexpr int kBlockSize = 1024;
constexpr int16_t kDownloadJobKind = 19;

struct DownloadState {
  std::unique_ptr<platform::InternetSession> InternetSessionHandle;
  std::unique_ptr<platform::FtpConnection> FtpConnectionHandle;
  bool EndJobListenerAdded = false;
};

DownloadState& State() {
  static DownloadState state;
  return state;
}

QString FailureText() {
  return QStringLiteral("*** ") + core::ResolveText(kConnectFailedText) + QStringLiteral(" ***");
}

// A failure said in the status line and left there a second for a person
// watching (a sink nobody watches does not wait).
void SayOnStatusLine(const QString& text, core::JobSink& sink) {
  sink.Status(text);
  sink.Pump();
  sink.Sleep(1000);
}

// The connection failure: in a box with the stop icon, or in the status line
// followed by a one-second pause.
void ReportConnectionFailure(bool errorBox, core::JobSink& sink) {
  if (errorBox) {
    sink.Message(FailureText(), core::vbCritical);
  } else {
    SayOnStatusLine(FailureText(), sink);
  }
}

// A transfer a bound ended (too large, too slow): said in the box or the
// status line like a failed connection, with the reason. False for no bound.
bool ReportLimitReached(platform::TransferLimit limit, bool errorBox, core::JobSink& sink) {
  if (limit == platform::TransferLimit::None) return false;
  const QString text = QStringLiteral("*** ") +
                       core::ResolveText(limit == platform::TransferLimit::TooLarge ? kTooLargeText : kTooSlowText) +
                       QStringLiteral(" ***");
  if (errorBox) {
    sink.Message(text, core::vbCritical);
  } else {
    SayOnStatusLine(text, sink);
  }
  return true;
}

QString InternetErrorText() {
  return core::ResolveText(kPictureNotReceivedText) + QStringLiteral("\r\n") + core::ResolveText(kCheckConnectionText);
}

void ReportReadFailure(bool errorBox, core::JobSink& sink) {
  if (errorBox) {
    sink.Message(InternetErrorText(), core::vbExclamation);
  } else {
    SayOnStatusLine(FailureText(), sink);
  }
}

bool IsNetworkAddress(const QString& url) {
  const QString head = url.left(5).toLower();
  return head == QLatin1String("http:") || head == QLatin1String("ftp:/") || head == QLatin1String("smb:/") ||
         url.left(6).toLower() == QLatin1String("https:");
}

int MillisecondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay(); }

void EnsureEndJobListener() {
  DownloadState& st = State();
  if (st.EndJobListenerAdded) return;
  st.EndJobListenerAdded = true;
  // The composition root binds this too; a download outside the program
  // (tests, tools) still has its connection closed with its job.
  core::CorePorts().CloseFtpConnection = CloseSharedFtpConnection;
}

// Opens the request of a network address: through the shared FTP connection
// for ftp addresses when direct FTP is on, otherwise by the address.
std::unique_ptr<platform::InternetRequest> OpenRequest(const QString& url, const platform::WaitHook& hook,
                                                       platform::OpenStatus* status, platform::TransferLimit* limit,
                                                       const platform::TransferLimits* limits, QString* error,
                                                       core::JobSink& sink) {
  DownloadState& st = State();
  const int16_t flags = core::ProgramSettings().ConnectionFlags;
  *status = platform::OpenStatus::Failed;
  const bool directFtp = url.left(1).toLower() == QLatin1String("f") && ((flags & kDirectFtp) || core::IsWine());
  if (!directFtp) {
    const bool passive = (flags & kPassiveFtp) != 0;
    // The session's bounds apply to the requests opened while they are set:
    // this request's own, then the session's again.
    platform::InternetSession& session = *st.InternetSessionHandle;
    const platform::TransferLimits sessionLimits = session.Limits();
    if (limits) session.SetLimits(*limits);
    auto request = session.OpenUrl(url, passive, hook, status, error, limit);
    session.SetLimits(sessionLimits);
    sink.Pump();
    return request;
  }
  // "ftp://host/path": the host up to the first "/", the remote path from it.
  const QString rest = url.mid(6);
  const int slash = rest.indexOf(QLatin1Char('/'));
  const QString host = slash < 0 ? rest : rest.left(slash);
  const QString remotePath = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
  // A connection kept from an earlier download serves only the host it was opened to.
  if (st.FtpConnectionHandle && st.FtpConnectionHandle->Host().compare(host, Qt::CaseInsensitive) != 0)
    st.FtpConnectionHandle.reset();
  if (!st.FtpConnectionHandle) {
    EnsureEndJobListener();
    st.FtpConnectionHandle = st.InternetSessionHandle->ConnectFtp(host, hook, error);
  }
  if (!st.FtpConnectionHandle) return nullptr;
  return st.FtpConnectionHandle->OpenFile(remotePath, hook, status, error, limit);
}

// A copy from disk: through a temporary file beside the target and a
// rename, so the target is either the whole copy or as it was.
int16_t CopyLocalSource(const QString& url, const QString& localPath, core::JobSink& sink) {
  const QString source = core::FindFileNoCase(url);
  if (sink.Stopped()) return DownloadMissing;
  // Only a regular file is copied: a pipe or a device would hold the open or
  // never end.
  QFile in;
  if (!core::OpenRegularFile(in, source)) return DownloadMissing;
  QSaveFile out(localPath);
  out.setDirectWriteFallback(false);
  if (!out.open(QIODevice::WriteOnly)) return DownloadMissing;
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 16);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
      out.cancelWriting();
      return DownloadMissing;
    }
    if (out.write(chunk) != chunk.size()) {
      out.cancelWriting();
      return DownloadMissing;
    }
  }
  // The saving file's commit does not check its flush of the last bytes: a
  // copy the disk cut short there was put in place as whole.
  if (!out.flush()) {
    out.cancelWriting();
    return DownloadMissing;
  }
  if (!out.commit()) return DownloadMissing;
  return core::FileExists(localPath) ? DownloadDone : DownloadMissing;
}

}  // namespace

bool FirstBlockFits(const QString& localPath, const QByteArray& block, bool* pngAsJpeg) {
  *pngAsJpeg = false;
  QString ext = localPath.right(4);
  if (ext.startsWith(QLatin1Char('.'))) ext = ext.mid(1);
  ext = ext.toUpper();
  const auto byte = [&](int i) { return i < block.size() ? uint8_t(block[i]) : uint8_t(0); };
  const bool isPng = byte(0) == 0x89 && byte(1) == 'P' && byte(2) == 'N';
  const bool isJpeg = byte(0) == 0xFF && byte(1) == 0xD8 && byte(2) == 0xFF;
  if (ext == QLatin1String("GIF")) return byte(0) == 'G' && byte(1) == 'I' && byte(2) == 'F';
  if (ext == QLatin1String("JPG")) {
    if (isJpeg) return true;
    *pngAsJpeg = isPng;
    return isPng;
  }
  if (ext == QLatin1String("JPEG")) return isJpeg;
  if (ext == QLatin1String("PNG")) return isPng;
  if (ext == QLatin1String("ZIP")) return byte(0) == 'P' && byte(1) == 'K';
  return true;
}

QString DownloadFailureText() { return FailureText(); }

QString UnexpectedAnswerText() { return core::ResolveText(kUnexpectedAnswerText); }

QString GetDownloadStatusText() { return core::ResolveText(kReceivingText); }

void ShowInternetError() { core::ShowMessage(InternetErrorText(), core::vbExclamation); }

void CloseInternetSession() { State().InternetSessionHandle.reset(); }

void CloseFtpConnection() { State().FtpConnectionHandle.reset(); }

bool CloseSharedFtpConnection() {
  const bool wasOpen = FtpConnectionOpen();
  CloseFtpConnection();
  return wasOpen;
}

bool InternetSessionOpen() { return State().InternetSessionHandle != nullptr; }
bool FtpConnectionOpen() { return State().FtpConnectionHandle != nullptr; }

void BindDownloadServices() {
  Ports& services = TerrainPorts();
  services.DownloadFile = [](const QString& address, const QString& localFile, const QString& caption,
                             core::JobSink& sink) { return DownloadFile(address, localFile, caption, false, true, false, sink); };
  services.UnzipToFolder = [](const QString& archive, const QString& folder, const QString& member) {
    return platform::UnzipToFolder(archive, folder, [member](const QString& flat) {
      return flat.compare(member, Qt::CaseInsensitive) == 0;
    });
  };
}


void ResumeJobAfterDownload(int16_t kind, core::JobSink& sink) {
  if (!sink.Stopped()) sink.Begin(kind);
}

int16_t DownloadFile(const QString& url, const QString& localPath, const QString& caption, bool errorBox,
                     bool showStatus, bool keepProgress, core::JobSink& sink, const platform::TransferLimits* limits,
                     QString* why) {
  DownloadState& st = State();
  if (why) why->clear();
  // A server's refusal or failure, named by the address asked (a password
  // the address carries left out: the reason is shown to the user).
  const auto failedBecause = [&](const QString& reason) {
    if (why && !reason.isEmpty()) *why = platform::AddressWithoutPassword(url) + QStringLiteral(": ") + reason;
  };

  // Whether the call runs inside a job (the caller's, or its own kind 19):
  // then a stop of that job, at any moment, ends the download.
  const bool inJob = !sink.Stopped() || (showStatus && !keepProgress);

  // 1. Status and progress at the start.
  QString statusLine;
  if (!keepProgress) {
    if (showStatus) {
      sink.Begin(kDownloadJobKind);
      statusLine = core::JobStatusText(kDownloadJobKind) + caption;
      sink.Status(statusLine);
    }
    sink.SetMaximum(100);
    sink.ShowProgress(0.1f);
  } else if (showStatus) {
    // The caller's job keeps its status line; the caption follows it.
    statusLine = core::JobControl().StatusText + caption;
    sink.Status(statusLine);
  }
  sink.Pump();

  // 8. A source that is not a network address is copied from disk.
  if (!IsNetworkAddress(url)) {
    const int16_t result = CopyLocalSource(url, localPath, sink);
    sink.Pump();
    return result;
  }

  // 3. The session, opened once and kept.
  if (!st.InternetSessionHandle) {
    const core::ProgramSettingsRecord& options = core::ProgramSettings();
    st.InternetSessionHandle = platform::InternetSession::Open(options.UserAgent, options.Proxyname);
  }

  // While waiting on the network the window keeps pumping; a stop of the
  // job ends the wait.
  const platform::WaitHook hook = [inJob, &sink] {
    sink.Pump();
    return !inJob || !sink.Stopped();
  };
  if (inJob && sink.Stopped()) return DownloadMissing;  // stopped before it began

  // 4. and 5. The request.
  platform::OpenStatus status = platform::OpenStatus::Failed;
  std::unique_ptr<platform::InternetRequest> request;
  platform::TransferLimit limit = platform::TransferLimit::None;
  QString openError;
  if (st.InternetSessionHandle) request = OpenRequest(url, hook, &status, &limit, limits, &openError, sink);
  if (!request) {
    // A stop while connecting (also while the shared FTP connection logs
    // in) is a stop, not a connection failure.
    const bool stopped = inJob && sink.Stopped();
    if (stopped || status == platform::OpenStatus::Cancelled) {
      sink.Pump();
      return DownloadMissing;
    }
    failedBecause(openError);
    if (status == platform::OpenStatus::Missing) {
      sink.Pump();
      return DownloadMissing;
    }
    if (!ReportLimitReached(limit, errorBox, sink)) ReportConnectionFailure(errorBox, sink);
    sink.Pump();
    return DownloadFailed;
  }

  // 6. The transfer, into a temporary file that becomes localPath only when
  // the whole answer has arrived and was accepted.
  float progress = 0;
  int lastUpdate = 0;
  const auto block = [&](int64_t received) {
    if (progress < 30)
      progress += 1;
    else if (progress < 60)
      progress += 0.1f;
    else if (progress < 90)
      progress += 0.01f;
    else
      progress += 0.001f;
    // At most once a second (the difference taken absolute, so the midnight
    // wrap also counts as time passed).
    const int now = MillisecondsSinceMidnight();
    bool shown = false;
    if (std::abs(now - lastUpdate) > 1000) {
      lastUpdate = now;
      if (!keepProgress) {
        if (showStatus && received > 1000)
          sink.Status(statusLine + QStringLiteral("  ") + QString::number(received / 1000) + QStringLiteral("k"));
        sink.ShowProgress(progress);  // lets events run too
        shown = true;
      }
    }
    if (!shown) sink.Pump();
    return !sink.Stopped();
  };
  const Transfer t = ReceiveToFile(*request, localPath, hook, block);
  if (t.readBroke && !ReportLimitReached(t.limit, errorBox, sink)) ReportReadFailure(errorBox, sink);
  int16_t result = DownloadFailed;
  if (t.outcome == Transfer::Refused || sink.Stopped()) {
    result = DownloadMissing;
    if (t.outcome == Transfer::Refused) failedBecause(UnexpectedAnswerText());
  } else if (t.outcome == Transfer::Failed) {
    // The local file's failure (no folder, a full disk) is nothing the server
    // said: it is told naming the local file.
    if (t.localFault) {
      if (why) *why = t.error;
    } else {
      failedBecause(t.readBroke ? t.error : t.empty ? core::ResolveText(kEmptyAnswerText) : QString());
    }
  } else if (t.outcome == Transfer::Done) {
    result = DownloadDone;
    if (t.pngAsJpeg && TerrainPorts().ConvertImage) TerrainPorts().ConvertImage(localPath, localPath);
  }
  request.reset();
  sink.Pump();
  return result;
}

Transfer ReceiveToFile(platform::InternetRequest& request, const QString& localPath, const platform::WaitHook& hook,
                       const std::function<bool(int64_t received)>& afterBlock, ReceiveInto into) {
  Transfer t;
  const bool kept = into == ReceiveInto::KeptFile;
  QSaveFile saved(localPath);
  QFile plain(localPath);
  QFileDevice& file = kept ? static_cast<QFileDevice&>(saved) : plain;
  saved.setDirectWriteFallback(false);
  // A transfer that does not complete leaves no file.
  const auto discard = [&] {
    if (kept) {
      saved.cancelWriting();
    } else {
      plain.close();
      QFile::remove(localPath);
    }
  };
  // A failure of the local file is said naming it, so that a full disk or a
  // missing folder is not taken for the server's answer. A write the disk
  // cuts short (full, or past the file-size limit) leaves the file no reason
  // of its own: the system's, kept at the failure, is said.
  const auto localFault = [&](const QString& why) {
    t.localFault = true;
    t.error = why;
  };
  // A step of the local file's writing (DeviceWriteStep); a failure is a
  // local fault naming the file.
  const auto written = [&](const std::function<bool()>& step) {
    QString reason;
    if (core::DeviceWriteStep(file, step, &reason)) return true;
    localFault(localPath + QStringLiteral(": ") + reason);
    return false;
  };
  const auto complete = [&] {
    // The saving file's commit does not check its flush of the last bytes
    // (see CopyLocalSource).
    if (kept) {
      if (written([&] { return saved.flush() && saved.commit(); })) return true;
      saved.cancelWriting();
      return false;
    }
    // Flushed and closed as one step: the close of a file whose last bytes
    // did not go tries them again and fails for the same reason.
    if (written([&] {
          const bool flushed = plain.flush();
          plain.close();
          return flushed && plain.error() == QFileDevice::NoError;
        }))
      return true;
    QFile::remove(localPath);
    return false;
  };
  // A kept file's temporary copy is renamed over whatever the name holds; a
  // private file is written in place, so a pipe or a device there is refused
  // (a pipe with no reader would hold the open for ever).
  QString refused;
  if (!(kept ? saved.open(QIODevice::WriteOnly)
             : core::OpenRegularFileForWriting(plain, localPath, QIODevice::WriteOnly, &refused))) {
    // A kept file's saving file gives no refusal of its own: its device's
    // reason (a missing folder) names the file.
    localFault(refused.isEmpty() ? localPath + QStringLiteral(": ") + core::DeviceFailureText(file, 0) : refused);
    return t;
  }
  int64_t received = 0;
  char buffer[kBlockSize];
  bool end = false;
  bool failed = false;
  bool stopped = false;
  while (!end) {
    int count = 0;
    const platform::ReadStatus rs = request.Read(buffer, kBlockSize, &count, hook, &t.error);
    if (rs == platform::ReadStatus::Cancelled) {
      stopped = true;
      break;
    }
    if (rs == platform::ReadStatus::Failed) {
      t.limit = request.LimitReached();
      t.readBroke = true;
      failed = true;
      break;
    }
    if (rs == platform::ReadStatus::End || count == 0) {
      end = true;
      t.empty = received == 0;
      break;
    }
    if (!written([&] { return file.write(buffer, count) == count; })) {
      failed = true;
      break;
    }
    if (received == 0) {
      const QByteArray first = QByteArray::fromRawData(buffer, count);
      t.isPng = count >= 3 && uint8_t(buffer[0]) == 137 && buffer[1] == 'P' && buffer[2] == 'N';
      t.isJpeg = count >= 2 && uint8_t(buffer[0]) == 255 && uint8_t(buffer[1]) == 216;
      if (!FirstBlockFits(localPath, first, &t.pngAsJpeg)) {
        discard();
        t.outcome = Transfer::Refused;
        return t;
      }
    }
    received += count;
    t.received = received;
    if (afterBlock && !afterBlock(received)) {
      stopped = true;
      break;
    }
  }
  // A stop, a failure or an empty answer leave no file.
  if (stopped) {
    discard();
    t.outcome = Transfer::Stopped;
  } else if (failed || !end || received == 0) {
    discard();
    t.outcome = Transfer::Failed;
  } else if (!complete()) {
    t.outcome = Transfer::Failed;
  } else {
    t.outcome = Transfer::Done;
  }
  return t;
}

}  // namespace terrain
