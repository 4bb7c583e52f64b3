#include "terrain/internet/download.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "platform/internet.h"
#include "platform/internet_testserver.h"
#include "terrain/internet/internetservers.h"
#include "terrain/ports.h"
#include "testsupport/fifo.h"
#include "testsupport/testsupport.h"

namespace terrain {
namespace {

using platform::testing::LoopbackServer;

// Records what the job control shows, and stops the job after a number of
// event pumps when asked to (as the user's Stop would).
class RecordingJobUi : public core::JobUi {
 public:
  void PumpEvents() override {
    ++pumps;
    if (stopAfterPumps > 0 && pumps >= stopAfterPumps) core::JobState() = 0;
    if (stopWhen && stopWhen()) core::JobState() = 0;
  }
  std::function<bool()> stopWhen;
  void ShowStatusText(const QString& text) override { statusTexts << text; }
  void Sleep(int ms) override { slept += ms; }
  int pumps = 0;
  int stopAfterPumps = 0;
  int slept = 0;
  QStringList statusTexts;
};

struct Message {
  QString prompt;
  int32_t style;
};

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    platform::testing::ClearProxyEnvironment();
    core::SetSettingsFilePath(dir_.path() + QStringLiteral("/zvw.ini"));
    root_ = dir_.path() + QStringLiteral("/root");
    out_ = dir_.path() + QStringLiteral("/out");
    QDir().mkpath(root_);
    QDir().mkpath(out_);
    zip_ = QByteArray("PK\x03\x04", 4) + QByteArray(30000, 'z');
    Put(QStringLiteral("N47E009.hgt.zip"), zip_);
    Put(QStringLiteral("page.zip"), "<html><body>Not here</body></html>");
    Put(QStringLiteral("page.html"), "<html><body>A page</body></html>");
    Put(QStringLiteral("empty.zip"), QByteArray());
    ResetInternetSettings();
    core::ResetProgramSettings();
    core::ProgramSettings().ConnectionFlags = 3;
    CloseInternetSession();
    CloseFtpConnection();
    core::SetJobUi(&ui_);
    previousSink_ = core::SetMessageSink([this](const QString& prompt, int32_t style) {
      messages_.push_back({prompt, style});
      return int32_t(core::vbOK);
    });
    core::JobState() = 0;
    platform::SetCertificateAuthorityFile({});
  }

  void TearDown() override {
    core::JobState() = 0;
    CloseInternetSession();
    CloseFtpConnection();
    core::SetJobUi(nullptr);
    core::SetMessageSink(previousSink_);
    platform::SetCertificateAuthorityFile({});
    ResetInternetSettings();
    core::ResetProgramSettings();
  }

  void Put(const QString& name, const QByteArray& data) {
    ASSERT_TRUE(testsupport::WriteWholeFile(root_ + QLatin1Char('/') + name, data));
  }

  void StartServer(LoopbackServer& server, const QString& kind, const QString& cert = {}) {
    QString error;
    const QString log = QStringLiteral("%1/%2-%3.log").arg(dir_.path(), kind).arg(++servers_);
    ASSERT_TRUE(server.Start(kind, root_, log, cert, &error))
        << error.toStdString();
  }

  QString Http(const LoopbackServer& s, const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(s.Port()).arg(path);
  }
  QString Out(const QString& name) const { return out_ + QLatin1Char('/') + name; }

  // The call the extractors and the update check make: no box, status shown,
  // the download its own job.
  int16_t Fetch(const QString& url, const QString& local) {
    return DownloadFile(url, local, QStringLiteral(" N47E009"), false, true, false, job_);
  }

  QStringList LeftoversIn(const QString& folder) const {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir_;
  QString root_, out_;
  QByteArray zip_;
  RecordingJobUi ui_;
  core::JobControlSink job_;  // the program's job control, as the windows pass it
  std::vector<Message> messages_;
  core::MessageSink previousSink_;
  int servers_ = 0;
};

TEST_F(DownloadTest, ADownloadReportsToTheSinkItIsGivenAlone) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  core::QuietJobSink sink;
  const QString local = Out(QStringLiteral("a.zip"));
  EXPECT_EQ(DownloadFile(Http(server, QStringLiteral("/N47E009.hgt.zip")), local, QStringLiteral(" N47E009"), false,
                         true, false, sink),
            DownloadDone);
  EXPECT_EQ(testsupport::ReadWholeFile(local), zip_);
  EXPECT_EQ(sink.kind, 19);
  EXPECT_TRUE(sink.running) << "the caller ends the job";
  ASSERT_FALSE(sink.statusTexts.empty());
  EXPECT_EQ(sink.statusTexts.front(), core::JobStatusText(19) + QStringLiteral(" N47E009"));
  EXPECT_GT(sink.pumps, 0);
  // The program's job control saw nothing.
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_EQ(ui_.pumps, 0);
  EXPECT_TRUE(ui_.statusTexts.isEmpty());

  // A stopped sink fetches nothing into place.
  core::QuietJobSink stopped;
  stopped.Stop();
  const QString other = Out(QStringLiteral("b.zip"));
  EXPECT_EQ(DownloadFile(Http(server, QStringLiteral("/N47E009.hgt.zip")), other, QString(), false, false, false,
                         stopped),
            DownloadMissing);
  EXPECT_FALSE(QFile::exists(other));
}

TEST_F(DownloadTest, ZippedTileIsFetchedAsItsOwnJobWithTheCaption) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  const QString local = Out(QStringLiteral("a.zip"));
  EXPECT_EQ(Fetch(Http(server, QStringLiteral("/N47E009.hgt.zip")), local), DownloadDone);
  EXPECT_EQ(testsupport::ReadWholeFile(local), zip_);
  EXPECT_EQ(core::JobState(), 19) << "the download runs as job kind 19 and leaves the job to its caller";
  EXPECT_TRUE(std::any_of(ui_.statusTexts.begin(), ui_.statusTexts.end(),
                          [](const QString& t) { return t.endsWith(QStringLiteral(" N47E009")); }))
      << "the caption is appended to the status line";
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(LeftoversIn(out_), QStringList{QStringLiteral("a.zip")});
  EXPECT_TRUE(InternetSessionOpen()) << "the session is kept for the next download";
}

// The content check and the server's answer decide the result; a refused
// answer leaves nothing behind.
TEST_F(DownloadTest, AnswerIsCheckedAgainstTheLocalName) {
  Put(QStringLiteral("pic.gif"), "GIF89a" + QByteArray(100, 'g'));
  Put(QStringLiteral("pic.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'p'));
  Put(QStringLiteral("pic.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(100, 'j'));
  Put(QStringLiteral("bad.jpg"), QByteArray("\xFF\xD8\x00\xE0", 4) + QByteArray(100, 'j'));
  struct Case {
    const char* remote;
    const char* local;
    int16_t result;
  } cases[] = {
      {"/page.zip", "t1.zip", DownloadMissing},       // an error page where an archive was expected
      {"/page.html", "t2.html", DownloadDone},        // the same kind of page asked for as a page
      {"/nothere.zip", "t3.zip", DownloadMissing},    // 404
      {"/nothere.html", "t4.html", DownloadMissing},  // 404 even when a page would pass the check
      {"/pic.png", "t5.gif", DownloadMissing},        // PNG under a GIF name
      {"/pic.gif", "t6.GIF", DownloadDone},
      {"/pic.jpg", "t7.jpeg", DownloadDone},
      {"/bad.jpg", "t8.jpg", DownloadMissing},  // FF D8 without FF
      {"/pic.png", "t9.png", DownloadDone},
      {"/pic.png", "t10.jpg", DownloadDone},  // PNG under a JPEG name: accepted, converted
      {"/empty.zip", "t11.zip", DownloadFailed},  // an empty answer
  };
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  QStringList converted;
  TerrainPorts().ConvertImage = [&](const QString& source, const QString&) {
    converted << QFileInfo(source).fileName();
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote + std::string(" -> ") + c.local);
    const QString local = Out(QString::fromLatin1(c.local));
    EXPECT_EQ(Fetch(Http(server, QString::fromLatin1(c.remote)), local), c.result);
    EXPECT_EQ(QFileInfo::exists(local), c.result == DownloadDone);
    core::EndJob();
  }
  TerrainPorts().ConvertImage = nullptr;
  EXPECT_EQ(converted, QStringList{QStringLiteral("t10.jpg")});
  EXPECT_EQ(LeftoversIn(out_).size(), 5) << LeftoversIn(out_).join(QLatin1Char(' ')).toStdString();
}

// A server that keeps its files compressed answers with the compressed bytes
// and "Content-Encoding: gzip" even to a request that asked for no coding:
// the file written is the file itself, which passes the check of its name
// (written as it came, a tile or an archive was refused as missing).
TEST_F(DownloadTest, AnAnswerInGzipCodingIsWrittenDecoded) {
  const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, 'p');
  Put(QStringLiteral("tile.png"), png);
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  struct Case {
    const char* remote;
    const char* local;
    QByteArray expected;
  } cases[] = {
      {"/gzip/tile.png", "tile.png", png},
      {"/gzip/N47E009.hgt.zip", "N47E009.hgt.zip", zip_},
      {"/tile.png", "plain.png", png},  // an answer without a coding as before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote);
    const QString local = Out(QString::fromLatin1(c.local));
    EXPECT_EQ(Fetch(Http(server, QString::fromLatin1(c.remote)), local), DownloadDone);
    EXPECT_EQ(testsupport::ReadWholeFile(local), c.expected);
    core::EndJob();
  }
}

// The network may hand over the first bytes one at a time; the content check
// still sees a whole first block, as a blocking read of 1024 bytes gives.
TEST_F(DownloadTest, FirstBlockArrivingInPiecesIsCheckedWhole) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  const QString local = Out(QStringLiteral("a.zip"));
  EXPECT_EQ(Fetch(Http(server, QStringLiteral("/trickle/N47E009.hgt.zip")), local), DownloadDone);
  EXPECT_EQ(testsupport::ReadWholeFile(local), zip_);
}

TEST_F(DownloadTest, SchemeIsRecognisedWithoutRegardToCase) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  const QString url = QStringLiteral("HTTP://127.0.0.1:%1/N47E009.hgt.zip").arg(server.Port());
  EXPECT_EQ(Fetch(url, Out(QStringLiteral("a.zip"))), DownloadDone);
}

// Server folders are typed by users: a blank in an address is sent encoded.
TEST_F(DownloadTest, AddressWithABlankIsFetched) {
  Put(QStringLiteral("tile copy.zip"), zip_);
  LoopbackServer http, ftp;
  StartServer(http, QStringLiteral("http"));
  StartServer(ftp, QStringLiteral("ftp"));
  core::ProgramSettings().ConnectionFlags = kPassiveFtp;
  for (const QString& url : {Http(http, QStringLiteral("/tile copy.zip")),
                             QStringLiteral("ftp://127.0.0.1:%1/tile copy.zip").arg(ftp.Port())}) {
    SCOPED_TRACE(url.toStdString());
    const QString local = Out(QStringLiteral("a.zip"));
    QFile::remove(local);
    EXPECT_EQ(Fetch(url, local), DownloadDone);
    EXPECT_EQ(testsupport::ReadWholeFile(local), zip_);
    core::EndJob();
  }
}

TEST_F(DownloadTest, FailedDownloadKeepsTheFileThatWasThere) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  const QString local = Out(QStringLiteral("kept.zip"));
  ASSERT_TRUE(testsupport::WriteWholeFile(local, "old"));
  EXPECT_EQ(Fetch(Http(server, QStringLiteral("/page.zip")), local), DownloadMissing);
  EXPECT_EQ(testsupport::ReadWholeFile(local), QByteArray("old"));
}

TEST_F(DownloadTest, UnreachableServerGivesTheFailureTextAndNoFile) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const QString url = QStringLiteral("http://127.0.0.1:%1/N47E009.hgt.zip").arg(probe.serverPort());
  probe.close();
  const QString local = Out(QStringLiteral("a.zip"));
  EXPECT_EQ(Fetch(url, local), DownloadFailed);
  EXPECT_FALSE(QFileInfo::exists(local));
  ASSERT_FALSE(ui_.statusTexts.isEmpty());
  EXPECT_TRUE(ui_.statusTexts.back().startsWith(QStringLiteral("*** ")));
  EXPECT_TRUE(ui_.statusTexts.back().endsWith(QStringLiteral(" ***")));
  EXPECT_EQ(ui_.slept, 1000);
  EXPECT_TRUE(messages_.empty());
  const QString failureText = ui_.statusTexts.back();

  // With the error box the same failure is a message with the stop icon.
  EXPECT_EQ(DownloadFile(url, local, QString(), true, true, false, job_), DownloadFailed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].style, core::vbCritical);
  EXPECT_EQ(messages_[0].prompt, failureText);
}

// An endless answer and one that crawls end as failed downloads that say why
// (bounds from the settings, small here to keep the test short); the file
// that was there is kept and nothing else is left.
TEST_F(DownloadTest, EndlessAndCrawlingAnswersFailSayingWhy) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  struct Case {
    const char* path;
    const char* key;
    const char* value;
    const char* reason;
  } cases[] = {
      {"/endless/N47E009.hgt.zip", "DownloadMaxSizeMB", "1", "بزرگ"},  // "larger"
      {"/crawl/N47E009.hgt.zip", "DownloadSlowTime", "2", "سرعت"},     // "speed"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    core::SaveSettingValue(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    CloseInternetSession();  // the next session reads the bounds
    const QString local = Out(QStringLiteral("kept.zip"));
    ASSERT_TRUE(testsupport::WriteWholeFile(local, "old"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Fetch(Http(server, QString::fromLatin1(c.path)), local), DownloadFailed);
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(testsupport::ReadWholeFile(local), QByteArray("old"));
    EXPECT_EQ(LeftoversIn(out_), QStringList{QStringLiteral("kept.zip")});
    ASSERT_FALSE(ui_.statusTexts.isEmpty());
    EXPECT_TRUE(ui_.statusTexts.back().contains(QString::fromUtf8(c.reason))) << ui_.statusTexts.back().toStdString();
    core::SaveSettingValue(QString::fromLatin1(c.key), QString());
  }
}

// What a failed download says of the server is what the server answered: an
// answer that arrived but could not be written here (no folder, a full
// disk) is no empty answer of the server.
TEST_F(DownloadTest, AnAnswerThatCouldNotBeWrittenHereIsNoEmptyAnswer) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  const QString empty = QString::fromUtf8("پاسخ خالی است");
  struct Case {
    const char* name;
    const char* path;
    QString local;
    long long room;  // bytes a file may take, -1: no bound
    bool saysEmpty;
  } cases[] = {
      {"an empty answer", "/empty.zip", Out(QStringLiteral("a.zip")), -1, true},
      {"no local folder", "/N47E009.hgt.zip", Out(QStringLiteral("gone/a.zip")), -1, false},
      {"a full disk", "/N47E009.hgt.zip", Out(QStringLiteral("a.zip")), 0, false},
      // Room for part of the answer: the disk fills in the middle of a
      // write, which the system cuts short before it refuses the rest.
      {"a disk that fills during the answer", "/N47E009.hgt.zip", Out(QStringLiteral("a.zip")), 20000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString url = Http(server, QString::fromLatin1(c.path));
    QString why;
    int16_t got = DownloadDone;
    {
      std::optional<testsupport::FileSizeLimit> limit;
      if (c.room >= 0) limit.emplace(c.room);
      got = DownloadFile(url, c.local, QStringLiteral(" N47E009"), false, true, false, job_, nullptr, &why);
    }
    core::EndJob();
    EXPECT_EQ(got, DownloadFailed);
    EXPECT_EQ(why.contains(empty), c.saysEmpty) << why.toStdString();
    if (c.saysEmpty) {
      EXPECT_TRUE(why.startsWith(url + QStringLiteral(": "))) << why.toStdString();
    } else {
      // The local file's failure is told naming that file and why, not the server.
      EXPECT_TRUE(why.contains(QFileInfo(c.local).fileName() + QStringLiteral(": "))) << why.toStdString();
      EXPECT_FALSE(why.contains(url)) << why.toStdString();
      if (c.room >= 0) {
        EXPECT_TRUE(why.contains(testsupport::FileTooLargeText())) << why.toStdString();
      }
    }
    EXPECT_TRUE(LeftoversIn(out_).isEmpty());
  }
}

TEST_F(DownloadTest, StopDuringASlowTransferGivesMissingAndNoFile) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  // Stopped a second into the transfer (the second count in the status line).
  ui_.stopWhen = [this] {
    return std::count_if(ui_.statusTexts.begin(), ui_.statusTexts.end(),
                         [](const QString& t) { return t.endsWith(QLatin1Char('k')); }) >= 2;
  };
  const QString local = Out(QStringLiteral("a.zip"));
  EXPECT_EQ(Fetch(Http(server, QStringLiteral("/slow/N47E009.hgt.zip")), local), DownloadMissing);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(LeftoversIn(out_).isEmpty());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DownloadTest, StopWhileTheServerIsSilentGivesMissingAndNoFile) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  // Stopped once the server has the request and keeps silent.
  ui_.stopWhen = [&server] { return server.Log().contains(QStringLiteral("GET /stall/")); };
  const QString local = Out(QStringLiteral("a.zip"));
  EXPECT_EQ(Fetch(Http(server, QStringLiteral("/stall/N47E009.hgt.zip")), local), DownloadMissing);
  EXPECT_TRUE(server.Log().contains(QStringLiteral("GET /stall/")));
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(LeftoversIn(out_).isEmpty());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DownloadTest, StopWhileTheSharedFtpConnectionLogsInGivesMissingAndNoFailureText) {
  // An HTTP server says nothing until it gets a request: to an FTP client it
  // is a server that never greets.
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  core::ProgramSettings().ConnectionFlags = kDirectFtp;
  QElapsedTimer clock;
  clock.start();
  ui_.stopWhen = [&clock] { return clock.elapsed() > 500; };
  const QString local = Out(QStringLiteral("a.zip"));
  EXPECT_EQ(Fetch(QStringLiteral("ftp://127.0.0.1:%1/N47E009.hgt.zip").arg(server.Port()), local), DownloadMissing);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_FALSE(FtpConnectionOpen());
  EXPECT_TRUE(LeftoversIn(out_).isEmpty());
  EXPECT_EQ(ui_.slept, 0) << "a stop is no connection failure";
  EXPECT_TRUE(std::none_of(ui_.statusTexts.begin(), ui_.statusTexts.end(),
                           [](const QString& t) { return t.startsWith(QStringLiteral("*** ")); }));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DownloadTest, SlowTransferShowsTheReceivedCountAtMostOnceASecond) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  Put(QStringLiteral("slow.zip"), zip_.left(25000));  // 25 pieces, one every 100 ms
  const QString local = Out(QStringLiteral("a.zip"));
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(Fetch(Http(server, QStringLiteral("/slow/slow.zip")), local), DownloadDone);
  const qint64 elapsedMs = clock.elapsed();
  QStringList counts;
  for (const QString& t : ui_.statusTexts)
    if (t.endsWith(QLatin1Char('k'))) counts << t;
  ASSERT_FALSE(counts.isEmpty());
  // One at the first block, then at most one for each further second the
  // transfer took (a busy machine may take longer than the 2.5 s the server
  // needs); far fewer than the 25 blocks.
  EXPECT_LE(counts.size(), 1 + elapsedMs / 1000) << counts.join(QLatin1Char('|')).toStdString();
  EXPECT_LT(counts.size(), 25);
  EXPECT_TRUE(counts.front().contains(QStringLiteral(" N47E009  "))) << "the caption line, two blanks, the count";
}

TEST_F(DownloadTest, TransferCutHalfWayGivesFailedAndNoFile) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  const QString local = Out(QStringLiteral("a.zip"));
  EXPECT_EQ(Fetch(Http(server, QStringLiteral("/cut/N47E009.hgt.zip")), local), DownloadFailed);
  EXPECT_TRUE(LeftoversIn(out_).isEmpty());
  ASSERT_FALSE(ui_.statusTexts.isEmpty());
  EXPECT_TRUE(ui_.statusTexts.back().startsWith(QStringLiteral("*** ")));

  // With the error box a failed read is the internet error box.
  EXPECT_EQ(DownloadFile(Http(server, QStringLiteral("/cut/N47E009.hgt.zip")), local, QString(), true, true, false, job_),
            DownloadFailed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].style, core::vbExclamation);
  EXPECT_TRUE(messages_[0].prompt.contains(QStringLiteral("\r\n")));
}

// Both ways of receiving leave the whole answer under the local name, or no
// file at all: a kept file through a temporary file beside it, a private one
// in place.
TEST_F(DownloadTest, ReceiveToFileLeavesTheWholeAnswerOrNoFile) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = platform::InternetSession::Open(QString(), QString());
  ASSERT_TRUE(session);
  struct Case {
    const char* path;
    bool stopAfterFirstBlock;
    Transfer::Outcome outcome;
  };
  const Case cases[] = {
      {"/N47E009.hgt.zip", false, Transfer::Done},
      {"/cut/N47E009.hgt.zip", false, Transfer::Failed},
      {"/page.zip", false, Transfer::Refused},
      {"/N47E009.hgt.zip", true, Transfer::Stopped},
  };
  for (const ReceiveInto into : {ReceiveInto::KeptFile, ReceiveInto::PrivateFile}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (into == ReceiveInto::KeptFile ? " kept" : " private") +
                   (c.stopAfterFirstBlock ? " stopped" : ""));
      platform::OpenStatus status = platform::OpenStatus::Failed;
      auto request = session->OpenUrl(Http(server, QString::fromLatin1(c.path)), true, {}, &status);
      ASSERT_TRUE(request);
      const QString local = Out(QStringLiteral("a.zip"));
      const auto afterBlock = [&](int64_t) { return !c.stopAfterFirstBlock; };
      const Transfer t = ReceiveToFile(*request, local, {}, afterBlock, into);
      EXPECT_EQ(t.outcome, c.outcome);
      if (c.outcome == Transfer::Done) {
        EXPECT_EQ(testsupport::ReadWholeFile(local), zip_);
        EXPECT_EQ(LeftoversIn(out_), QStringList{QStringLiteral("a.zip")});
        QFile::remove(local);
      }
      EXPECT_TRUE(LeftoversIn(out_).isEmpty());
    }
  }
}

// A disk that fills up in the last bytes of a copy or a transfer into a kept
// file: the file under the local name stays as it was.
TEST_F(DownloadTest, ADiskThatFillsUpLeavesTheFileThatWasThere) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = platform::InternetSession::Open(QString(), QString());
  ASSERT_TRUE(session);
  const QString local = Out(QStringLiteral("kept.zip"));
  ASSERT_TRUE(testsupport::WriteWholeFile(local, "old"));
  platform::OpenStatus status = platform::OpenStatus::Failed;
  auto request = session->OpenUrl(Http(server, QStringLiteral("/N47E009.hgt.zip")), true, {}, &status);
  ASSERT_TRUE(request);
  // A source copied whole or in pieces, cut in its last bytes or half-way.
  const QByteArray small = zip_.left(3000);
  Put(QStringLiteral("N46E009.hgt.zip"), small);
  for (const auto& [name, size] : {std::pair{"/N47E009.hgt.zip", zip_.size()}, std::pair{"/N46E009.hgt.zip", small.size()}})
    for (const qint64 room : {qint64(size - 10), qint64(size / 2)}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(room));
      const testsupport::FileSizeLimit limit(room);
      EXPECT_EQ(Fetch(root_ + QLatin1String(name), local), DownloadMissing);
      core::EndJob();
      EXPECT_EQ(testsupport::ReadWholeFile(local), QByteArray("old"));
    }
  {
    const testsupport::FileSizeLimit limit(zip_.size() - 10);
    EXPECT_EQ(ReceiveToFile(*request, local, {}, {}, ReceiveInto::KeptFile).outcome, Transfer::Failed);
  }
  EXPECT_EQ(testsupport::ReadWholeFile(local), QByteArray("old"));
  EXPECT_EQ(LeftoversIn(out_), QStringList{QStringLiteral("kept.zip")});
}

// A pipe under the local name never holds the transfer in its open: a kept
// file's temporary copy is renamed over it, a private file refuses it and
// leaves it as it was. A pipe as a local source is not copied.
TEST_F(DownloadTest, APipeUnderTheLocalNameOrAsTheSourceHoldsNothing) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = platform::InternetSession::Open(QString(), QString());
  ASSERT_TRUE(session);
  for (const ReceiveInto into : {ReceiveInto::KeptFile, ReceiveInto::PrivateFile}) {
    const bool kept = into == ReceiveInto::KeptFile;
    SCOPED_TRACE(kept ? "kept" : "private");
    const QString local = Out(QStringLiteral("a.zip"));
    ASSERT_TRUE(testsupport::MakePipe(local));
    platform::OpenStatus status = platform::OpenStatus::Failed;
    auto request = session->OpenUrl(Http(server, QStringLiteral("/N47E009.hgt.zip")), true, {}, &status);
    ASSERT_TRUE(request);
    Transfer t;
    EXPECT_TRUE(testsupport::RunsPastPipeHere(local, [&] { t = ReceiveToFile(*request, local, {}, {}, into); },
                                              testsupport::PipeEnd::Writes));
    EXPECT_EQ(t.outcome, kept ? Transfer::Done : Transfer::Failed);
    EXPECT_EQ(QFileInfo(local).isFile(), kept);
    if (kept) {
      EXPECT_EQ(testsupport::ReadWholeFile(local), zip_);
    }
    QFile::remove(local);
    EXPECT_TRUE(LeftoversIn(out_).isEmpty());
  }
  const QString source = root_ + QStringLiteral("/pipe.zip");
  ASSERT_TRUE(testsupport::MakePipe(source));
  int16_t result = DownloadDone;
  EXPECT_TRUE(testsupport::RunsPastPipeHere(source, [&] { result = Fetch(source, Out(QStringLiteral("b.zip"))); }));
  EXPECT_EQ(result, DownloadMissing);
  EXPECT_TRUE(LeftoversIn(out_).isEmpty());
}

TEST_F(DownloadTest, WithoutARunningJobNothingIsRead) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  const QString local = Out(QStringLiteral("a.zip"));
  EXPECT_EQ(DownloadFile(Http(server, QStringLiteral("/N47E009.hgt.zip")), local, QString(), false, false, false, job_),
            DownloadMissing);
  EXPECT_TRUE(LeftoversIn(out_).isEmpty());
  // A local source likewise.
  EXPECT_EQ(DownloadFile(root_ + QStringLiteral("/N47E009.hgt.zip"), local, QString(), false, false, false, job_),
            DownloadMissing);
  EXPECT_TRUE(LeftoversIn(out_).isEmpty());
}

TEST_F(DownloadTest, KeepProgressLeavesTheCallersJobAlone) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  core::BeginJob(14);
  EXPECT_EQ(DownloadFile(Http(server, QStringLiteral("/N47E009.hgt.zip")), Out(QStringLiteral("a.zip")), QString(),
                         false, false, true, job_),
            DownloadDone);
  EXPECT_EQ(core::JobState(), 14);
  core::EndJob();
}

TEST_F(DownloadTest, LocalSourceIsCopiedWithEitherSeparator) {
  const QString local = Out(QStringLiteral("copy.zip"));
  QString source = root_ + QStringLiteral("/N47E009.hgt.zip");
  source.replace(QLatin1Char('/'), QLatin1Char('\\'));
  EXPECT_EQ(Fetch(source, local), DownloadDone);
  EXPECT_EQ(testsupport::ReadWholeFile(local), zip_);
  core::EndJob();

  const QString untouched = Out(QStringLiteral("untouched.zip"));
  ASSERT_TRUE(testsupport::WriteWholeFile(untouched, "old"));
  EXPECT_EQ(Fetch(root_ + QStringLiteral("/nothere.zip"), untouched), DownloadMissing);
  EXPECT_EQ(testsupport::ReadWholeFile(untouched), QByteArray("old"));
}

TEST_F(DownloadTest, ProxySettingIsHonoured) {
  LoopbackServer proxy;
  StartServer(proxy, QStringLiteral("proxy"));
  core::ProgramSettings().Proxyname = QStringLiteral("127.0.0.1:%1").arg(proxy.Port());
  core::ProgramSettings().UserAgent = QStringLiteral("Zavrel-Test");
  const QString local = Out(QStringLiteral("page.html"));
  EXPECT_EQ(Fetch(QStringLiteral("http://srtm.zavrel.invalid/srtm3/page.html"), local), DownloadDone);
  EXPECT_EQ(testsupport::ReadWholeFile(local), QByteArray("through the proxy\n"));
  EXPECT_TRUE(proxy.Log().contains(QStringLiteral("GET http://srtm.zavrel.invalid/srtm3/page.html UA=Zavrel-Test")));

  // A changed proxy takes effect only with a new session.
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  const QString direct = Http(server, QStringLiteral("/page.html"));
  core::EndJob();
  core::ProgramSettings().Proxyname.clear();
  EXPECT_EQ(Fetch(direct, local), DownloadDone);
  EXPECT_EQ(testsupport::ReadWholeFile(local), QByteArray("through the proxy\n")) << "the old session still uses the proxy";
  core::EndJob();
  CloseInternetSession();
  EXPECT_FALSE(InternetSessionOpen());
  EXPECT_EQ(Fetch(direct, local), DownloadDone);
  EXPECT_EQ(testsupport::ReadWholeFile(local), testsupport::ReadWholeFile(root_ + QStringLiteral("/page.html")));
  EXPECT_TRUE(server.Log().contains(QStringLiteral("GET /page.html")));
}

TEST_F(DownloadTest, HttpsAddressIsFetchedWithCertificateCheck) {
  const QString cert = platform::testing::MakeLoopbackCertificate(dir_.path());
  if (cert.isEmpty()) GTEST_SKIP() << "the openssl tool is not available to make a test certificate";
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"), cert);
  const QString url = QStringLiteral("https://127.0.0.1:%1/N47E009.hgt.zip").arg(server.Port());
  const QString local = Out(QStringLiteral("a.zip"));
  EXPECT_EQ(Fetch(url, local), DownloadFailed);
  EXPECT_FALSE(QFileInfo::exists(local));
  core::EndJob();
  platform::SetCertificateAuthorityFile(cert);
  EXPECT_EQ(Fetch(url, local), DownloadDone);
  EXPECT_EQ(testsupport::ReadWholeFile(local), zip_);
}

TEST_F(DownloadTest, FtpByAddressAndThroughTheSharedConnection) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("ftp"));
  const QString url = QStringLiteral("ftp://127.0.0.1:%1/N47E009.hgt.zip").arg(server.Port());
  const QString local = Out(QStringLiteral("a.zip"));

  // Passive, opened by address.
  core::ProgramSettings().ConnectionFlags = kPassiveFtp;
  EXPECT_EQ(Fetch(url, local), DownloadDone);
  EXPECT_EQ(testsupport::ReadWholeFile(local), zip_);
  EXPECT_FALSE(FtpConnectionOpen());
  core::EndJob();

  // Direct (the default 3): the shared connection, logged in once for the job.
  core::ProgramSettings().ConnectionFlags = 3;
  const int loginsBefore = server.Log().count(QStringLiteral("LOGIN"));
  core::BeginJob(14);
  for (int i = 0; i < 2; ++i) {
    QFile::remove(local);
    EXPECT_EQ(DownloadFile(url, local, QString(), false, false, true, job_), DownloadDone);
    EXPECT_EQ(testsupport::ReadWholeFile(local), zip_);
  }
  EXPECT_EQ(DownloadFile(QStringLiteral("ftp://127.0.0.1:%1/nothere.zip").arg(server.Port()), Out("b.zip"), QString(),
                         false, false, true, job_),
            DownloadMissing);
  EXPECT_FALSE(QFileInfo::exists(Out("b.zip")));
  EXPECT_TRUE(FtpConnectionOpen());
  EXPECT_EQ(server.Log().count(QStringLiteral("LOGIN")) - loginsBefore, 1);
  core::EndJob();
  EXPECT_FALSE(FtpConnectionOpen()) << "the end of the job closes the FTP connection";
  const QString log = server.Log();
  EXPECT_TRUE(log.contains(QStringLiteral("EPSV")) || log.contains(QStringLiteral("PASV")));
  EXPECT_TRUE(log.contains(QStringLiteral("EPRT")) || log.contains(QStringLiteral("PORT")));
}

TEST_F(DownloadTest, SharedFtpConnectionServesOnlyItsOwnHost) {
  LoopbackServer first, second;
  StartServer(first, QStringLiteral("ftp"));
  Put(QStringLiteral("other.zip"), "PK" + QByteArray(10, 'o'));
  StartServer(second, QStringLiteral("ftp"));
  core::ProgramSettings().ConnectionFlags = kDirectFtp;
  core::BeginJob(14);
  EXPECT_EQ(DownloadFile(QStringLiteral("ftp://127.0.0.1:%1/N47E009.hgt.zip").arg(first.Port()), Out("a.zip"),
                         QString(), false, false, true, job_),
            DownloadDone);
  EXPECT_EQ(DownloadFile(QStringLiteral("ftp://127.0.0.1:%1/other.zip").arg(second.Port()), Out("b.zip"), QString(),
                         false, false, true, job_),
            DownloadDone);
  core::EndJob();
  EXPECT_TRUE(second.Log().contains(QStringLiteral("RETR other.zip")));
  EXPECT_FALSE(first.Log().contains(QStringLiteral("RETR other.zip")));
}

TEST(DownloadTexts, StatusTextAndInternetErrorBox) {
  EXPECT_TRUE(GetDownloadStatusText().endsWith(QStringLiteral("... ")));
  std::vector<Message> messages;
  auto previous = core::SetMessageSink([&](const QString& prompt, int32_t style) {
    messages.push_back({prompt, style});
    return int32_t(core::vbOK);
  });
  ShowInternetError();
  core::SetMessageSink(previous);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].style, core::vbExclamation);
  const QStringList parts = messages[0].prompt.split(QStringLiteral("\r\n"));
  ASSERT_EQ(parts.size(), 2);
  EXPECT_FALSE(parts[0].isEmpty());
  EXPECT_FALSE(parts[1].isEmpty());
}

}  // namespace
}  // namespace terrain
