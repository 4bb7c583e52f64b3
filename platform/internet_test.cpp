#include "platform/internet.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/internet_testserver.h"
#include "testsupport/testsupport.h"

namespace platform {
namespace {

using testing::LoopbackServer;

const WaitHook kKeepWaiting = [] { return true; };

// Reads a request to its end in the given block size.
ReadStatus ReadAll(InternetRequest& request, QByteArray* data, int blockSize = 1024, int* maxBlock = nullptr,
                   const WaitHook& hook = kKeepWaiting) {
  std::vector<char> buffer(blockSize);
  for (;;) {
    int count = 0;
    const ReadStatus rs = request.Read(buffer.data(), blockSize, &count, hook);
    if (rs != ReadStatus::Data) return rs;
    if (maxBlock) *maxBlock = std::max(*maxBlock, count);
    data->append(buffer.data(), count);
  }
}

QByteArray Pattern(int size) {
  QByteArray data(size, '\0');
  for (int i = 0; i < size; ++i) data[i] = char((i * 7 + i / 251) & 0xFF);
  return data;
}

class InternetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    platform::testing::ClearProxyEnvironment();
    root_ = dir_.path() + QStringLiteral("/root");
    QDir().mkpath(root_);
    content_ = Pattern(50000);
    ASSERT_TRUE(testsupport::WriteWholeFile(root_ + QStringLiteral("/tile.bin"), content_));
    ASSERT_TRUE(testsupport::WriteWholeFile(root_ + QStringLiteral("/empty.bin"), QByteArray()));
    SetCertificateAuthorityFile({});
  }
  void TearDown() override { SetCertificateAuthorityFile({}); }

  void StartServer(LoopbackServer& server, const QString& kind, const QString& cert = {}) {
    QString error;
    // A log of its own for each server of a test.
    const QString log = QStringLiteral("%1/%2-%3.log").arg(dir_.path(), kind).arg(++servers_);
    ASSERT_TRUE(server.Start(kind, root_, log, cert, &error)) << error.toStdString();
  }

  QString Http(const LoopbackServer& s, const QString& path, const QString& scheme = QStringLiteral("http")) {
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(s.Port()) + path;
  }

  QTemporaryDir dir_;
  QString root_;
  QByteArray content_;
  int servers_ = 0;
};

TEST_F(InternetTest, HttpFileArrivesWholeInBlocksOfTheAskedSizeWithTheAgent) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = InternetSession::Open(QStringLiteral("TestAgent/1.0"), QString());
  ASSERT_TRUE(session);
  OpenStatus status;
  auto request = session->OpenUrl(Http(server, QStringLiteral("/tile.bin")), false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->ResponseCode(), 200);
  QByteArray data;
  int maxBlock = 0;
  EXPECT_EQ(ReadAll(*request, &data, 1024, &maxBlock), ReadStatus::End);
  EXPECT_EQ(data, content_);
  EXPECT_EQ(maxBlock, 1024);
  EXPECT_TRUE(server.Log().contains(QStringLiteral("GET /tile.bin UA=TestAgent/1.0")));
}

TEST_F(InternetTest, LargeFileArrivesIntactWhileTheReaderLagsBehind) {
  const QByteArray big = Pattern(5 << 20);  // several times what is buffered before pausing
  ASSERT_TRUE(testsupport::WriteWholeFile(root_ + QStringLiteral("/big.bin"), big));
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  auto request = session->OpenUrl(Http(server, QStringLiteral("/big.bin")), false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  QByteArray data;
  EXPECT_EQ(ReadAll(*request, &data, 1000), ReadStatus::End);
  EXPECT_TRUE(data == big);
}

TEST_F(InternetTest, RedirectIsFollowed) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  auto request = session->OpenUrl(Http(server, QStringLiteral("/moved/tile.bin")), false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  QByteArray data;
  EXPECT_EQ(ReadAll(*request, &data), ReadStatus::End);
  EXPECT_EQ(data, content_);
}

TEST_F(InternetTest, ErrorStatusIsMissingAndUnreachableServerIsFailed) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  EXPECT_FALSE(session->OpenUrl(Http(server, QStringLiteral("/nothere.zip")), false, kKeepWaiting, &status));
  EXPECT_EQ(status, OpenStatus::Missing);
  // A server that redirects without end answers: the file is not there.
  QString looped;
  EXPECT_FALSE(session->OpenUrl(Http(server, QStringLiteral("/loop/tile.bin")), false, kKeepWaiting, &status, &looped));
  EXPECT_EQ(status, OpenStatus::Missing);
  EXPECT_FALSE(looped.isEmpty());

  // A port nobody listens on: take a free one and close it again.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closedPort = probe.serverPort();
  probe.close();
  QString error;
  EXPECT_FALSE(session->OpenUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort), false, kKeepWaiting,
                                &status, &error));
  EXPECT_EQ(status, OpenStatus::Failed);
  EXPECT_FALSE(error.isEmpty());
}

// A server that sends the request on to an address a request may not follow
// (a local file, a protocol the program does not use) is there and gives no
// file: the file is missing, and the reason names where the server pointed,
// without a password it carries. Taken for a lost connection, it ended a web
// merge as one, with curl's "Protocol ... not supported" alone.
TEST_F(InternetTest, ARedirectionToASchemeNotFollowedIsMissingAndNamesTheAddress) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = InternetSession::Open(QString(), QString());
  const struct {
    const char* target;
    const char* shown;
  } cases[] = {
      {"file:///etc/hostname", "file:///etc/hostname"},
      {"sftp://tiles:secret@127.0.0.1/z/1/2.png", "sftp://tiles@127.0.0.1/z/1/2.png"},
      {"gopher://127.0.0.1/1/tile.bin", "gopher://127.0.0.1/1/tile.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    OpenStatus status = OpenStatus::Opened;
    QString error;
    const QString to = QStringLiteral("/to/") + QString::fromLatin1(QUrl::toPercentEncoding(QLatin1String(c.target)));
    EXPECT_FALSE(session->OpenUrl(Http(server, to), false, kKeepWaiting, &status, &error));
    EXPECT_EQ(status, OpenStatus::Missing);
    EXPECT_TRUE(error.endsWith(QLatin1String(c.shown))) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("secret")));
  }
}

TEST_F(InternetTest, SchemesOtherThanNetworkOnesAreRefused) {
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  EXPECT_FALSE(session->OpenUrl(QStringLiteral("file:///etc/hostname"), false, kKeepWaiting, &status));
  EXPECT_EQ(status, OpenStatus::Failed);
}

TEST_F(InternetTest, TransferCutHalfWayIsAReadFailure) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  auto request = session->OpenUrl(Http(server, QStringLiteral("/cut/tile.bin")), false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  QByteArray data;
  QString error;
  std::vector<char> buffer(1024);
  ReadStatus rs;
  for (;;) {
    int count = 0;
    rs = request->Read(buffer.data(), 1024, &count, kKeepWaiting, &error);
    if (rs != ReadStatus::Data) break;
    data.append(buffer.data(), count);
  }
  EXPECT_EQ(rs, ReadStatus::Failed);
  EXPECT_EQ(data, content_.left(content_.size() / 2));
}

// The bounds of a transfer: an answer announced or growing beyond the size
// bound, and one that crawls, end as failures that say which bound was met.
TEST_F(InternetTest, TransfersBeyondTheBoundsFailSayingWhy) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  struct Case {
    const char* path;
    TransferLimits limits;
    TransferLimit expected;
  } cases[] = {
      {"/tile.bin", {10000, 1, 60}, TransferLimit::TooLarge},              // announced
      {"/endless/tile.bin", {1 << 20, 1, 60}, TransferLimit::TooLarge},    // growing without end
      {"/crawl/tile.bin", {1 << 20, 1000, 2}, TransferLimit::TooSlow},     // 2 bytes a second
      {"/crawl/tile.bin", {1 << 20, 1, 60, 3}, TransferLimit::TooSlow},    // above the rate, past the deadline
      {"/tile.bin", {1 << 20, 1000, 2}, TransferLimit::None},              // within the bounds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto session = InternetSession::Open(QString(), QString());
    session->SetLimits(c.limits);
    QElapsedTimer clock;
    clock.start();
    OpenStatus status;
    QString error;
    TransferLimit limit = TransferLimit::None;
    auto request = session->OpenUrl(Http(server, QString::fromLatin1(c.path)), false, kKeepWaiting, &status,
                                    &error, &limit);
    QByteArray data;
    if (request) {
      ASSERT_EQ(status, OpenStatus::Opened);
      std::vector<char> buffer(4096);
      ReadStatus rs;
      for (;;) {
        int count = 0;
        rs = request->Read(buffer.data(), 4096, &count, kKeepWaiting, &error);
        if (rs != ReadStatus::Data) break;
        data.append(buffer.data(), count);
      }
      EXPECT_EQ(rs, c.expected == TransferLimit::None ? ReadStatus::End : ReadStatus::Failed);
      limit = request->LimitReached();
    } else {
      EXPECT_EQ(status, OpenStatus::Failed);
    }
    EXPECT_EQ(limit, c.expected) << error.toStdString();
    EXPECT_LE(data.size(), c.limits.MaxBytes);
    if (c.expected != TransferLimit::None) {
      EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_LT(clock.elapsed(), 15000);
  }
}

TEST_F(InternetTest, TransferLimitsComeFromTheSettings) {
  core::SetSettingsFilePath(dir_.filePath(QStringLiteral("zvw.ini")));
  core::SaveSettingValue(QStringLiteral("DownloadMaxSizeMB"), QStringLiteral("7"));
  core::SaveSettingValue(QStringLiteral("DownloadMinRate"), QStringLiteral("x"));
  core::SaveSettingValue(QStringLiteral("DownloadSlowTime"), QStringLiteral("5"));
  core::SaveSettingValue(QStringLiteral("DownloadTimeLimit"), QStringLiteral("600"));
  const TransferLimits limits = TransferLimitsFromSettings();
  core::SetSettingsFilePath(QString());
  EXPECT_EQ(limits.MaxBytes, int64_t(7) << 20);
  EXPECT_EQ(limits.MinBytesPerSecond, TransferLimits().MinBytesPerSecond);
  EXPECT_EQ(limits.SlowSeconds, 5);
  EXPECT_EQ(limits.TotalSeconds, 600);
}

TEST_F(InternetTest, WaitHookStopsASlowTransfer) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  auto request = session->OpenUrl(Http(server, QStringLiteral("/slow/tile.bin")), false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  int calls = 0;
  const WaitHook stopSoon = [&] { return ++calls < 5; };
  char buffer[1024];
  int count = 0;
  ReadStatus rs = ReadStatus::Data;
  int reads = 0;
  while (rs == ReadStatus::Data && reads++ < 200) rs = request->Read(buffer, 1024, &count, stopSoon);
  EXPECT_EQ(rs, ReadStatus::Cancelled);
  EXPECT_LT(reads, 200);
}

TEST_F(InternetTest, WaitHookStopsAWaitForASilentServer) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = InternetSession::Open(QString(), QString());
  int calls = 0;
  const WaitHook stopSoon = [&] { return ++calls < 10; };
  OpenStatus status;
  EXPECT_FALSE(session->OpenUrl(Http(server, QStringLiteral("/stall/tile.bin")), false, stopSoon, &status));
  EXPECT_EQ(status, OpenStatus::Cancelled);
  EXPECT_EQ(calls, 10);
}

TEST_F(InternetTest, ProxyReceivesTheRequest) {
  LoopbackServer proxy;
  StartServer(proxy, QStringLiteral("proxy"));
  auto session = InternetSession::Open(QStringLiteral("A"), QStringLiteral("127.0.0.1:%1").arg(proxy.Port()));
  OpenStatus status;
  // The host name does not resolve: only the proxy can answer.
  auto request =
      session->OpenUrl(QStringLiteral("http://tiles.zavrel.invalid/srtm3/N47E009.hgt.zip"), false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  QByteArray data;
  EXPECT_EQ(ReadAll(*request, &data), ReadStatus::End);
  EXPECT_EQ(data, QByteArray("through the proxy\n"));
  EXPECT_TRUE(proxy.Log().contains(QStringLiteral("GET http://tiles.zavrel.invalid/srtm3/N47E009.hgt.zip")));
}

TEST_F(InternetTest, HttpsChecksTheServerCertificate) {
  const QString cert = testing::MakeLoopbackCertificate(dir_.path());
  if (cert.isEmpty()) GTEST_SKIP() << "the openssl tool is not available to make a test certificate";
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"), cert);
  const QString url = Http(server, QStringLiteral("/tile.bin"), QStringLiteral("https"));
  {
    auto session = InternetSession::Open(QString(), QString());
    OpenStatus status;
    EXPECT_FALSE(session->OpenUrl(url, false, kKeepWaiting, &status));
    EXPECT_EQ(status, OpenStatus::Failed) << "a certificate nobody vouches for must be refused";
  }
  SetCertificateAuthorityFile(cert);
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  auto request = session->OpenUrl(url, false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  QByteArray data;
  EXPECT_EQ(ReadAll(*request, &data), ReadStatus::End);
  EXPECT_EQ(data, content_);
}

TEST_F(InternetTest, HttpsRefusesATrustedCertificateOfAnotherName) {
  const QString folder = dir_.path() + QStringLiteral("/other");
  QDir().mkpath(folder);
  const QString cert = testing::MakeLoopbackCertificate(folder, QStringLiteral("DNS:tiles.zavrel.invalid"));
  if (cert.isEmpty()) GTEST_SKIP() << "the openssl tool is not available to make a test certificate";
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"), cert);
  SetCertificateAuthorityFile(cert);  // trusted, but it names another server
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  EXPECT_FALSE(session->OpenUrl(Http(server, QStringLiteral("/tile.bin"), QStringLiteral("https")), false,
                                kKeepWaiting, &status));
  EXPECT_EQ(status, OpenStatus::Failed);
}

TEST_F(InternetTest, HttpsAddressIsNotRedirectedToPlainHttp) {
  const QString cert = testing::MakeLoopbackCertificate(dir_.path());
  if (cert.isEmpty()) GTEST_SKIP() << "the openssl tool is not available to make a test certificate";
  LoopbackServer secure, plain;
  StartServer(secure, QStringLiteral("http"), cert);
  StartServer(plain, QStringLiteral("http"));
  SetCertificateAuthorityFile(cert);
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  const QString away = QStringLiteral("/away/%1/tile.bin").arg(plain.Port());
  QString error;
  EXPECT_FALSE(session->OpenUrl(Http(secure, away, QStringLiteral("https")), false, kKeepWaiting, &status, &error));
  // The secure server answered; it names no file a secure request may take.
  EXPECT_EQ(status, OpenStatus::Missing);
  EXPECT_TRUE(error.endsWith(Http(plain, QStringLiteral("/tile.bin")))) << error.toStdString();
  EXPECT_FALSE(plain.Log().contains(QStringLiteral("GET"))) << plain.Log().toStdString();

  // A redirection that stays on HTTPS is followed; plain HTTP may still be
  // redirected to plain HTTP.
  auto request =
      session->OpenUrl(Http(secure, QStringLiteral("/moved/tile.bin"), QStringLiteral("https")), false, kKeepWaiting,
                       &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  QByteArray data;
  EXPECT_EQ(ReadAll(*request, &data), ReadStatus::End);
  EXPECT_EQ(data, content_);
  request = session->OpenUrl(Http(plain, away), false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  data.clear();
  EXPECT_EQ(ReadAll(*request, &data), ReadStatus::End);
  EXPECT_EQ(data, content_);
}

TEST_F(InternetTest, FtpByAddressInPassiveAndActiveMode) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("ftp"));
  auto session = InternetSession::Open(QString(), QString());
  const QString url = QStringLiteral("ftp://127.0.0.1:%1/tile.bin").arg(server.Port());
  for (const bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    OpenStatus status;
    auto request = session->OpenUrl(url, passive, kKeepWaiting, &status);
    ASSERT_EQ(status, OpenStatus::Opened);
    QByteArray data;
    EXPECT_EQ(ReadAll(*request, &data), ReadStatus::End);
    EXPECT_EQ(data, content_);
  }
  const QString log = server.Log();
  EXPECT_TRUE(log.contains(QStringLiteral("EPSV")) || log.contains(QStringLiteral("PASV"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("EPRT")) || log.contains(QStringLiteral("PORT"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("LOGIN anonymous")));

  OpenStatus status;
  EXPECT_FALSE(session->OpenUrl(QStringLiteral("ftp://127.0.0.1:%1/nothere.zip").arg(server.Port()), true,
                                kKeepWaiting, &status));
  EXPECT_EQ(status, OpenStatus::Missing);
}

TEST_F(InternetTest, FtpConnectionLogsInOnceForManyFiles) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("ftp"));
  auto session = InternetSession::Open(QString(), QString());
  auto connection = session->ConnectFtp(QStringLiteral("127.0.0.1:%1").arg(server.Port()), kKeepWaiting);
  ASSERT_TRUE(connection);
  for (int i = 0; i < 3; ++i) {
    OpenStatus status;
    auto request = connection->OpenFile(QStringLiteral("/tile.bin"), kKeepWaiting, &status);
    ASSERT_EQ(status, OpenStatus::Opened);
    QByteArray data;
    EXPECT_EQ(ReadAll(*request, &data), ReadStatus::End);
    EXPECT_EQ(data, content_);
  }
  OpenStatus status;
  EXPECT_FALSE(connection->OpenFile(QStringLiteral("/nothere.zip"), kKeepWaiting, &status));
  EXPECT_EQ(status, OpenStatus::Missing);
  const QString log = server.Log();
  EXPECT_EQ(log.count(QStringLiteral("LOGIN")), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("RETR tile.bin")), 3);
}

TEST_F(InternetTest, EmptyFileGivesEndAtOnce) {
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  auto request = session->OpenUrl(Http(server, QStringLiteral("/empty.bin")), false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  QByteArray data;
  EXPECT_EQ(ReadAll(*request, &data), ReadStatus::End);
  EXPECT_TRUE(data.isEmpty());
}

// An address shown to the user keeps its user name and leaves out its password.
TEST(InternetAddress, AShownAddressHasNoPassword) {
  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"http://user:secret@tiles.example:8080/10/538/357.png", "http://user@tiles.example:8080/10/538/357.png"},
      {"http://:secret@tiles.example/a", "http://@tiles.example/a"},
      {"http://user@tiles.example/a", "http://user@tiles.example/a"},
      {"http://tiles.example/a@b:c", "http://tiles.example/a@b:c"},  // an @ of the path is no login
      {"http://tiles.example:8080?x=a@b", "http://tiles.example:8080?x=a@b"},
      {"https://u:p@s@tiles.example/", "https://u@tiles.example/"},  // the last @ ends the login
      {"C:/tiles/a0.jpeg", "C:/tiles/a0.jpeg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddressWithoutPassword(QString::fromLatin1(c.url)), QString::fromLatin1(c.shown)) << c.url;
}

// Two requests open at once on one session: the one whose transfer ends
// while the other is read is still told of its end, and reads to its end.
TEST_F(InternetTest, TwoRequestsOnOneSessionEachReachTheirEnd) {
  const QByteArray small = Pattern(10 << 10);
  ASSERT_TRUE(testsupport::WriteWholeFile(root_ + QStringLiteral("/small.bin"), small));
  LoopbackServer server;
  StartServer(server, QStringLiteral("http"));
  auto session = InternetSession::Open(QString(), QString());
  OpenStatus status;
  // The first answers a byte, then the rest after 300 ms; the second takes
  // about a second, so the first ends while the second is being read.
  auto first = session->OpenUrl(Http(server, QStringLiteral("/trickle/tile.bin")), false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  auto second = session->OpenUrl(Http(server, QStringLiteral("/slow/small.bin")), false, kKeepWaiting, &status);
  ASSERT_EQ(status, OpenStatus::Opened);
  QByteArray secondData;
  EXPECT_EQ(ReadAll(*second, &secondData), ReadStatus::End);
  EXPECT_TRUE(secondData == small);
  // Waited on with a deadline: told of nothing, it waited for ever.
  QElapsedTimer clock;
  clock.start();
  const WaitHook withinTenSeconds = [&clock] { return clock.elapsed() < 10000; };
  QByteArray firstData;
  EXPECT_EQ(ReadAll(*first, &firstData, 1024, nullptr, withinTenSeconds), ReadStatus::End);
  EXPECT_TRUE(firstData == content_);
}

}  // namespace
}  // namespace platform
