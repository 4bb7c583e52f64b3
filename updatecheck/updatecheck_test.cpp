#include "updatecheck/updatecheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/startup.h"
#include "platform/internet_testserver.h"
#include "terrain/internet/download.h"
#include "terrain/internet/internetservers.h"
#include "updatecheck/ports.h"
#include "testsupport/testsupport.h"

namespace updatecheck {

using terrain::CloseInternetSession;
namespace {

using platform::testing::LoopbackServer;

TEST(ReadPublishedVersion, TakesTheLastWholeVersionNumber) {
  struct Case {
    const char* reply;
    const char* version;  // empty: none
    bool malformed;
  } cases[] = {
      {"12.4.0", "12.4.0", false},
      {"12.4.0\r\n", "12.4.0", false},
      {"<html><body>Version 12.4.0 (2018)</body></html>", "12.4.0", false},  // the year is no part of it
      {"12.10.1", "12.10.1", false},                                           // two digits kept whole
      {"Current release: 12.4.0.", "12.4.0", false},                           // a sentence's full stop
      {"12.4", "", false},
      {"<html>404 Not Found</html>", "", false},
      {"", "", false},
      {"1.2.3 then 12.4.1", "12.4.1", false},
      {"12..4", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    bool malformed = false;
    const QVersionNumber v = ReadPublishedVersion(QByteArray(c.reply), &malformed);
    EXPECT_EQ(v.toString(), QString::fromLatin1(c.version));
    EXPECT_EQ(malformed, c.malformed);
  }
}

// The check as the program runs it, on the program's job control.
void CheckWithTheProgramsJob(bool interactive) {
  core::JobControlSink sink;
  CheckForUpdate(interactive, sink);
}

struct Message {
  QString prompt;
  int32_t style;
};

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      qunsetenv(v);
    core::SetSettingsFilePath(dir_.path() + QStringLiteral("/zvw.ini"));
    core::ResetProgramSettings();
    terrain::InternetSettings().WWWsite1 = -1;
    terrain::InternetSettings().WWWsite2 = -1;
    core::ProgramSettings().AppId = QStringLiteral("1A2B3C4D");
    core::ProgramSettings().UserAgent = QStringLiteral("Zavrel-Test");
    program_ = dir_.path() + QStringLiteral("/program");
    site_ = dir_.path() + QStringLiteral("/site");
    QDir().mkpath(program_);
    QDir().mkpath(site_ + QStringLiteral("/download"));
    core::SetProgramFolderForTests(program_);
    QCoreApplication::setApplicationVersion(QStringLiteral("12.3.4"));
    CloseInternetSession();
    previousSink_ = core::SetMessageSink([this](const QString& prompt, int32_t style) {
      messages_.push_back({prompt, style});
      return answer_;
    });
    saved_ = UpdateCheckServices();
    UpdateCheckPorts().UnloadMainWindow = [this] {
      ++unloads_;
      return exitGoesThrough_;
    };
    UpdateCheckServices().StartProgram = [this](const QString& program, const QStringList& args) {
      started_ << program << args;
      return true;
    };
    UpdateCheckServices().OpenWebPage = [this](const QString& url) { pages_ << url; };
    UpdateCheckServices().EndProgram = [this] { ++ends_; };
    QString error;
    ASSERT_TRUE(server_.Start(QStringLiteral("http"), site_, dir_.path() + QStringLiteral("/http.log"), {}, &error))
        << error.toStdString();
    core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("http://127.0.0.1:%1/").arg(server_.Port()));
  }

  void TearDown() override {
    CloseInternetSession();
    core::SetMessageSink(previousSink_);
    UpdateCheckServices() = saved_;
    UpdateCheckPorts().UnloadMainWindow = nullptr;
    core::SetProgramFolderForTests(QString());
    QCoreApplication::setApplicationVersion(QString());
    core::ResetProgramSettings();
    core::JobState() = 0;
  }

  void Publish(const QByteArray& reply) {
    ASSERT_TRUE(testsupport::WriteWholeFile(site_ + QStringLiteral("/download/version.aspx"), reply));
  }

  QTemporaryDir dir_;
  QString program_, site_;
  LoopbackServer server_;
  std::vector<Message> messages_;
  core::MessageSink previousSink_;
  int32_t answer_ = core::vbNo;
  UpdateCheckServicesRecord saved_;
  bool exitGoesThrough_ = true;
  int unloads_ = 0, ends_ = 0;
  QStringList started_, pages_;
};

TEST_F(UpdateCheckTest, QuerySendsEditionIdentifierAndVersion) {
  Publish("12.3.4");
  CheckWithTheProgramsJob(false);
  EXPECT_TRUE(server_.Log().contains(QStringLiteral("GET /download/version.aspx?ID=ZVWIRN1A2B3C4D&VER=12.3.4 UA=Zavrel-Test")))
      << server_.Log().toStdString();
  EXPECT_EQ(core::JobState(), 0) << "the download job is always ended";
}

TEST_F(UpdateCheckTest, CurrentVersionIsToldOnlyWhenAsked) {
  for (const char* reply : {"12.3.4", "12.03.4\r\n"}) {
    SCOPED_TRACE(reply);
    Publish(reply);
    messages_.clear();
    CheckWithTheProgramsJob(false);
    EXPECT_TRUE(messages_.empty()) << "the start-up check stays silent";
    CheckWithTheProgramsJob(true);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].style, core::vbInformation);
    EXPECT_TRUE(messages_[0].prompt.contains(QStringLiteral("12.3.4")));
  }
  EXPECT_EQ(unloads_, 0);
}

TEST_F(UpdateCheckTest, DifferentVersionIsOfferedByItsWholeNumber) {
  struct Case {
    const char* reply;
    const char* offered;
  } cases[] = {{"12.4.0", "12.4.0"}, {"12.2.9", "12.2.9"}, {"12.10.1", "12.10.1"},
               {"<p>Version 12.4.0 (2018)</p>", "12.4.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    Publish(c.reply);
    messages_.clear();
    CheckWithTheProgramsJob(false);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].style, core::vbInformation | core::vbYesNo);
    EXPECT_TRUE(messages_[0].prompt.contains(QString::fromLatin1(c.offered) + QLatin1Char(' ')));
  }
  EXPECT_EQ(unloads_, 0) << "No hands nothing over";
  EXPECT_TRUE(started_.isEmpty());
}

// A check the user asked for once said nothing when the site could not be
// reached; the start-up check stays silent. Either leaves on the status line
// that the check failed, where the end of its download job left "completed".
TEST_F(UpdateCheckTest, AFailedCheckIsToldOnlyWhenAsked) {
  const QString failed = QString::fromUtf8("بررسی نسخه انجام نشد");
  auto status = [] { return core::JobControl().StatusText; };
  Publish("<html>maintenance</html>");
  CheckWithTheProgramsJob(false);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(status().startsWith(failed)) << status().toStdString();
  CheckWithTheProgramsJob(true);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].prompt.startsWith(failed));
  EXPECT_EQ(messages_[0].style, core::vbExclamation);
  EXPECT_TRUE(status().startsWith(failed)) << status().toStdString();
  QFile::remove(site_ + QStringLiteral("/download/version.aspx"));
  messages_.clear();
  CheckWithTheProgramsJob(false);
  EXPECT_TRUE(messages_.empty());
  CheckWithTheProgramsJob(true);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].prompt.startsWith(failed));
  EXPECT_TRUE(status().startsWith(failed)) << status().toStdString();
  EXPECT_EQ(core::JobState(), 0);
  // A check that went through says so as before.
  Publish("12.3.4");
  CheckWithTheProgramsJob(false);
  EXPECT_EQ(status(), core::CompletedText());
}

// A site that answers the query with an error: the failed check names the
// query's address and what came back, where it said only to check the
// connection and the options.
TEST_F(UpdateCheckTest, AFailedCheckNamesTheAddressAndWhatCameBack) {
  CheckWithTheProgramsJob(true);  // nothing published: 404
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].prompt.startsWith(QString::fromUtf8("بررسی نسخه انجام نشد"))) << messages_[0].prompt.toStdString();
  EXPECT_TRUE(messages_[0].prompt.contains(QStringLiteral("\r\n") + DownloadAddress() + QStringLiteral("version.aspx?")))
      << messages_[0].prompt.toStdString();
  EXPECT_TRUE(messages_[0].prompt.contains(QStringLiteral("404"))) << messages_[0].prompt.toStdString();
}

// The reply of the version query is a few bytes. A server that streamed
// without end was read to the session's 512 MiB and 30 minutes, at start-up
// where no Stop reaches the check; the query has bounds of its own.
TEST_F(UpdateCheckTest, AReplyWithoutEndIsAFailedCheckWithinTheQuerysOwnBounds) {
  Publish("12.4.0\r\n");  // the stream begins with a version, then zeros
  core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("http://127.0.0.1:%1/endless").arg(server_.Port()));
  CheckWithTheProgramsJob(true);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].prompt.startsWith(QString::fromUtf8("بررسی نسخه انجام نشد"))) << messages_[0].prompt.toStdString();
  EXPECT_EQ(messages_[0].style, core::vbExclamation);
  EXPECT_EQ(unloads_, 0);
  EXPECT_EQ(core::JobState(), 0);

  // The settings' bounds apply where they are tighter, the query's where
  // the settings allow more.
  struct Case {
    const char* maxMB;
    const char* seconds;
    int64_t maxBytes;
    long totalSeconds;
  } cases[] = {{"1024", "604800", kMaxReplyBytes, kReplySeconds}, {"", "", kMaxReplyBytes, kReplySeconds},
               {"1", "5", int64_t(1) << 20, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    core::SaveSettingValue(QStringLiteral("DownloadMaxSizeMB"), QString::fromLatin1(c.maxMB));
    core::SaveSettingValue(QStringLiteral("DownloadTimeLimit"), QString::fromLatin1(c.seconds));
    core::SaveSettingValue(QStringLiteral("DownloadSlowTime"), QString::fromLatin1(c.seconds));
    const platform::TransferLimits limits = VersionQueryLimits();
    EXPECT_EQ(limits.MaxBytes, c.maxBytes);
    EXPECT_EQ(limits.TotalSeconds, c.totalSeconds);
    EXPECT_EQ(limits.SlowSeconds, c.totalSeconds);
  }
}

// Stop pressed while the query streams in: the check ends as stopped, with
// no message, where it told the user the check had failed and to look at
// the connection and the options.
TEST_F(UpdateCheckTest, AStoppedCheckIsNoFailedCheck) {
  Publish("12.4.0\r\n");
  core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("http://127.0.0.1:%1/endless").arg(server_.Port()));
  struct StopAfterAFewPumps : core::QuietJobSink {
    void Pump() override {
      if (++pumps == 5) Stop();
    }
  } sink;
  CheckForUpdate(true, sink);
  EXPECT_TRUE(sink.stopped);
  EXPECT_TRUE(sink.messages.empty()) << sink.messages.front().toStdString();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(unloads_, 0);
}

// A site given as a bare host and path (no scheme) is asked over HTTPS, as
// the updater asks it. It was taken for a file on the disk: nothing was asked
// of the site, and the check from the menu said only that it had failed.
TEST_F(UpdateCheckTest, ASiteWithoutASchemeIsAskedOverHttps) {
  QTemporaryDir certs;
  const QString cert = platform::testing::MakeLoopbackCertificate(certs.path());
  if (cert.isEmpty()) GTEST_SKIP() << "no openssl tool";
  LoopbackServer secure;
  QString error;
  ASSERT_TRUE(secure.Start(QStringLiteral("http"), site_, dir_.path() + QStringLiteral("/https.log"), cert, &error))
      << error.toStdString();
  platform::SetCertificateAuthorityFile(cert);
  const auto trustBack = qScopeGuard([] { platform::SetCertificateAuthorityFile(QString()); });
  Publish("12.4.0");
  core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral(" 127.0.0.1:%1/ ").arg(secure.Port()));
  EXPECT_EQ(DownloadAddress().toStdString(), QStringLiteral("https://127.0.0.1:%1/download/").arg(secure.Port()).toStdString());
  CheckWithTheProgramsJob(true);
  EXPECT_TRUE(secure.Log().contains(QStringLiteral("GET /download/version.aspx?ID=ZVWIRN1A2B3C4D&VER=12.3.4")))
      << secure.Log().toStdString();
  ASSERT_EQ(messages_.size(), 1u) << "nothing asked";
  EXPECT_EQ(messages_[0].style, core::vbInformation | core::vbYesNo) << messages_[0].prompt.toStdString();
  EXPECT_TRUE(messages_[0].prompt.contains(QStringLiteral("12.4.0 ")));
}

// With no update site the check from the menu asks nothing of the site and
// says so; no job ran, so the status line stays as it was, where the end of
// a job never begun said "stopped by user.".
TEST_F(UpdateCheckTest, NoUpdateSiteIsToldOnlyFromTheMenu) {
  terrain::InternetSettings().WWWsite1 = 0;
  terrain::InternetSettings().WWWsite2 = 0;
  CheckWithTheProgramsJob(false);
  EXPECT_TRUE(messages_.empty());
  core::SetStatusText(QStringLiteral("before"));
  CheckWithTheProgramsJob(true);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].style, core::vbExclamation);
  EXPECT_FALSE(server_.Log().contains(QStringLiteral("GET")));
  EXPECT_EQ(core::JobControl().StatusText, QStringLiteral("before"));
  EXPECT_EQ(core::JobState(), 0);
}

TEST_F(UpdateCheckTest, AcceptedUpdateStartsAFreshWorkingCopyAfterTheExit) {
  Publish("12.4.0");
  answer_ = core::vbYes;
  const QString kept = program_ + QStringLiteral("/zvUpdateirn_");
  ASSERT_TRUE(testsupport::WriteWholeFile(kept, "new updater"));
  ASSERT_TRUE(testsupport::WriteWholeFile(program_ + QStringLiteral("/zvUpdateirn"), "old updater"));
  CheckWithTheProgramsJob(true);
  EXPECT_EQ(unloads_, 1);
  ASSERT_EQ(started_.size(), 2);
  EXPECT_EQ(started_[0], program_ + QStringLiteral("/zvUpdateirn"));
  EXPECT_EQ(started_[1], QStringLiteral("IRN,http://127.0.0.1:%1/download/").arg(server_.Port()));
  EXPECT_EQ(testsupport::ReadWholeFile(started_[0]), QByteArray("new updater"));
  EXPECT_EQ(ends_, 1);
  EXPECT_TRUE(pages_.isEmpty());
}

TEST_F(UpdateCheckTest, RefusedExitCancelsTheHandOver) {
  Publish("12.4.0");
  answer_ = core::vbYes;
  exitGoesThrough_ = false;
  ASSERT_TRUE(testsupport::WriteWholeFile(program_ + QStringLiteral("/zvUpdateirn_"), "new updater"));
  CheckWithTheProgramsJob(true);
  EXPECT_EQ(unloads_, 1);
  EXPECT_TRUE(started_.isEmpty()) << "the updater must not run while the program and its work stay open";
  EXPECT_EQ(ends_, 0);
}

// At start-up the main window's exit is always refused (start-up has not
// finished) and no project is open yet: a Yes starts the updater and ends the
// program, which start-up does once the check is back (the event loop does not
// run yet, so the loop's exit would be lost).
TEST_F(UpdateCheckTest, AtStartUpAYesStartsTheUpdaterAndEndsTheProgram) {
  Publish("12.4.0");
  answer_ = core::vbYes;
  exitGoesThrough_ = false;
  ASSERT_TRUE(testsupport::WriteWholeFile(program_ + QStringLiteral("/zvUpdateirn_"), "new updater"));
  CheckWithTheProgramsJob(false);
  EXPECT_EQ(unloads_, 0);
  ASSERT_EQ(started_.size(), 2) << "the Yes went unanswered";
  EXPECT_EQ(started_[0], program_ + QStringLiteral("/zvUpdateirn"));
  EXPECT_EQ(ends_, 1);

  core::StartupState() = {};
  saved_.EndProgram();
  EXPECT_TRUE(core::StartupState().EndAfterUpdateCheck) << "the end is left to start-up";
  core::StartupState() = {};
}

TEST_F(UpdateCheckTest, WorkingCopyAloneIsStartedAndNeitherOpensTheDownloadPage) {
  Publish("12.4.0");
  answer_ = core::vbYes;
  ASSERT_TRUE(testsupport::WriteWholeFile(program_ + QStringLiteral("/zvupdateirn"), "earlier updater"));
  CheckWithTheProgramsJob(true);
  ASSERT_EQ(started_.size(), 2);
  EXPECT_EQ(testsupport::ReadWholeFile(started_[0]), QByteArray("earlier updater"));

  QFile::remove(program_ + QStringLiteral("/zvupdateirn"));
  started_.clear();
  ends_ = 0;
  CheckWithTheProgramsJob(true);
  EXPECT_TRUE(started_.isEmpty());
  EXPECT_EQ(ends_, 0) << "the program goes on running";
  EXPECT_EQ(pages_, QStringList{QStringLiteral("http://127.0.0.1:%1/download/download.html").arg(server_.Port())});
}

}  // namespace
}  // namespace updatecheck
