// The update against a loopback HTTPS server that serves "version.html" and a
// package the test makes, into a scratch program folder: a success replaces
// and adds files with the right permissions; every failure leaves each
// installed file byte-identical and no temporary, staging or backup folder.
#include "updater/updatesequence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/texts.h"
#include "platform/internet.h"
#include "platform/internet_testserver.h"
#include "testsupport/testsupport.h"
#include "updater/installer.h"
#include "updater/testpackage.h"

namespace updater {
namespace {

using testing::MakePackage;

QString Text(const char* hex) { return core::ResolveText(hex); }
const char kSuccess[] = "0628064700200631064806320020063106330627064606CC00200645064806410642";
const char kNoConnection[] = "0639062F064500200627062A0635062706440020062806470020062706CC0646062A06310646062A002E002E002E";
const char kUnpackFailed[] = "0641062706CC0644002006280627063206AF0634062706CC06CC00200634062F064700200044004C004C00200645064106420648062F002006AF0631062F06CC062F0647002006CC06270020062F063106CC06270641062A0020064606270645064806410642";

class UpdateSequence : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::testing::ClearProxyEnvironment();
    certFolder_ = new QTemporaryDir;
    cert_ = platform::testing::MakeLoopbackCertificate(certFolder_->path());
  }
  static void TearDownTestSuite() {
    platform::SetCertificateAuthorityFile(QString());
    delete certFolder_;
  }
  void SetUp() override {
    if (cert_.isEmpty()) GTEST_SKIP() << "no openssl tool";
    platform::SetCertificateAuthorityFile(cert_);
    tmp_ = qEnvironmentVariable("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp_.path()));
    program_ = root_.filePath(QStringLiteral("program"));
    site_ = root_.filePath(QStringLiteral("site"));
    QDir().mkpath(program_);
    QDir().mkpath(site_);
    Write(program_ + QStringLiteral("/zvwirn"), "old main program", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                        QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                                                        QFile::ReadGroup | QFile::ExeGroup);
    Write(program_ + QStringLiteral("/zvwdlx32.so"), "old library", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QString error;
    ASSERT_TRUE(server_.Start(QStringLiteral("http"), site_, root_.filePath(QStringLiteral("log.txt")), cert_, &error))
        << error.toStdString();
  }
  void TearDown() override {
    server_.Stop();
    if (tmp_.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", tmp_.toLocal8Bit());
  }
  static void Write(const QString& path, const QByteArray& data, QFile::Permissions p = {}) {
    testsupport::WriteWholeFile(path, data);
    if (p) QFile::setPermissions(path, p);
  }
  QString Site(const QString& prefix = QString()) const {
    return QStringLiteral("https://127.0.0.1:%1/").arg(server_.Port()) + prefix;
  }
  UpdateOutcome Run(const QString& site, const UpdateHooks& hooks = {}) {
    return RunUpdateSequence({site, QStringLiteral("irn"), program_, QStringLiteral("1.0.0")}, hooks);
  }
  // The program folder as it was set up, and nothing else left behind.
  void ExpectUntouched(const char* what) {
    EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/zvwirn")), QByteArray("old main program")) << what;
    EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/zvwdlx32.so")), QByteArray("old library")) << what;
    EXPECT_EQ(QDir(program_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("zvwdlx32.so"), QStringLiteral("zvwirn")}))
        << what;
    ExpectNoTemporaryFolder(what);
  }
  void ExpectNoTemporaryFolder(const char* what) {
    EXPECT_TRUE(QDir(temp_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()) << what;
  }

  static QTemporaryDir* certFolder_;
  static QString cert_;
  QTemporaryDir root_, temp_;
  QString program_, site_, tmp_;
  platform::testing::LoopbackServer server_;
};
QTemporaryDir* UpdateSequence::certFolder_ = nullptr;
QString UpdateSequence::cert_;

TEST_F(UpdateSequence, ReplacesAndAddsFilesKeepingPermissions) {
  Write(site_ + QStringLiteral("/version.html"), "<p>2024-05-01</p>\r\n<p>Release 1100</p>\r\n\r\n<p>1200</p>");
  ASSERT_TRUE(MakePackage(site_ + QStringLiteral("/zvw1100irn.zip"),
                      {{"zvwirn", "new main program", 0644},
                       {"docs/readme.txt", "read me", 0640},
                       {"tools/helper", "helper", 04755},
                       {"plain.dat", "plain", 0}}));
  QStringList progress;
  UpdateHooks hooks;
  hooks.Progress = [&progress](const QString& t) { progress << t; };
  // Given without the scheme and the closing "/".
  const UpdateOutcome out = Run(QStringLiteral("127.0.0.1:%1").arg(server_.Port()), hooks);
  EXPECT_TRUE(out.Installed) << out.Text.toStdString();
  EXPECT_EQ(out.Text, Text(kSuccess) + QStringLiteral("\r\n") + core::ResolveText("06460633062E06470020") +
                          QStringLiteral("11.0.0"));
  EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/zvwirn")), QByteArray("new main program"));
  EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/readme.txt")), QByteArray("read me"));
  EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/zvwdlx32.so")), QByteArray("old library"));
  // The replaced file keeps its own permissions; new ones take the stored ones, set-id dropped, else 0644.
  EXPECT_TRUE(QFile::permissions(program_ + QStringLiteral("/zvwirn")) & QFile::ExeOwner);
  EXPECT_TRUE(QFile::permissions(program_ + QStringLiteral("/zvwirn")) & QFile::ExeGroup);
  EXPECT_FALSE(QFile::permissions(program_ + QStringLiteral("/readme.txt")) & QFile::ReadOther);
  EXPECT_TRUE(QFile::permissions(program_ + QStringLiteral("/readme.txt")) & QFile::ReadGroup);
  EXPECT_TRUE(QFile::permissions(program_ + QStringLiteral("/helper")) & QFile::ExeOther);
  struct stat helper {};
  ASSERT_EQ(::stat(QFile::encodeName(program_ + QStringLiteral("/helper")).constData(), &helper), 0);
  EXPECT_EQ(helper.st_mode & 07777, 0755u);
  EXPECT_EQ(QFile::permissions(program_ + QStringLiteral("/plain.dat")) & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  EXPECT_EQ(QDir(program_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 5);
  ExpectNoTemporaryFolder("success");
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress[0], QStringLiteral("version.html\r\n0 k"));
  EXPECT_TRUE(progress.last().startsWith(QStringLiteral("zvw1100irn.zip\r\n")));
  EXPECT_TRUE(server_.Log().contains(QStringLiteral("UA=zvUpdate")));
}

TEST_F(UpdateSequence, FailuresLeaveTheInstalledFilesAsTheyWere) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  const QByteArray good = [&] {
    const QString p = root_.filePath(QStringLiteral("good.zip"));
    MakePackage(p, {{"zvwirn", "new main program", 0755}, {"zvwdlx32.so", QByteArray(100000, 'x'), 0644}});
    return testsupport::ReadWholeFile(p);
  }();
  struct Case {
    const char* name;
    std::function<void()> prepare;
    QString prefix;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"missing package", [&] { QFile::remove(site_ + QStringLiteral("/zvw1100irn.zip")); }, QString(), kNoConnection},
      {"cut transfer", [&] { Write(site_ + QStringLiteral("/zvw1100irn.zip"), good); }, QStringLiteral("cut"), kNoConnection},
      {"damaged archive", [&] { Write(site_ + QStringLiteral("/zvw1100irn.zip"), good.left(good.size() / 2)); }, QString(),
       kUnpackFailed},
      {"unsafe name",
       [&] {
         MakePackage(site_ + QStringLiteral("/zvw1100irn.zip"), {{"zvwirn", "new main program", 0755}, {"c:evil.txt", "x", 0644}});
       },
       QString(), kUnpackFailed},
      {"target that cannot be replaced",
       [&] {
         MakePackage(site_ + QStringLiteral("/zvw1100irn.zip"),
                 {{"zvwirn", "new main program", 0755}, {"zvwdlx32.so", "new library", 0644}, {"zz", "x", 0644}});
         QDir().mkpath(program_ + QStringLiteral("/zz"));
       },
       QString(), kUnpackFailed},
  };
  for (const Case& c : cases) {
    c.prepare();
    const UpdateOutcome out = Run(Site(c.prefix));
    EXPECT_FALSE(out.Installed) << c.name;
    EXPECT_TRUE(out.Text.startsWith(Text(c.text))) << c.name << ": " << out.Text.toStdString();
    QDir(program_ + QStringLiteral("/zz")).removeRecursively();
    ExpectUntouched(c.name);
  }
}

TEST_F(UpdateSequence, TheInstalledVersionAndPlainHttpFetchNoPackage) {
  Write(site_ + QStringLiteral("/version.html"), "0100");
  UpdateOutcome out = Run(Site());
  EXPECT_FALSE(out.Installed);
  EXPECT_TRUE(out.Text.contains(QStringLiteral("01.0.0")));
  EXPECT_FALSE(server_.Log().contains(QStringLiteral(".zip")));
  out = Run(QStringLiteral("http://127.0.0.1:%1/").arg(server_.Port()));
  EXPECT_TRUE(out.Text.startsWith(Text(kNoConnection)));
  EXPECT_TRUE(out.Text.contains(QStringLiteral("http://127.0.0.1")));
  EXPECT_EQ(server_.Log().count(QStringLiteral("GET ")), 1);
  ExpectUntouched("installed version");
}

TEST_F(UpdateSequence, CancelDuringASlowTransferLeavesNothing) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  QByteArray noise(40000, 0);  // incompressible: some forty pieces of the slow server
  uint32_t x = 12345;
  for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);
  MakePackage(site_ + QStringLiteral("/zvw1100irn.zip"), {{"zvwirn", noise, 0755}});
  bool packageArriving = false;
  UpdateHooks hooks;
  hooks.Progress = [&packageArriving](const QString& t) { packageArriving = t.startsWith(QLatin1String("zvw")); };
  hooks.KeepGoing = [&packageArriving] { return !packageArriving; };
  const UpdateOutcome out = Run(Site(QStringLiteral("slow")), hooks);
  EXPECT_FALSE(out.Installed);
  EXPECT_TRUE(out.Text.startsWith(Text(kNoConnection)));
  ExpectUntouched("cancel");
}

TEST(Installer, AnInterruptedInstallationIsUndoneAtTheNextStart) {
  QTemporaryDir dir;
  const QString program = dir.path();
  testsupport::WriteWholeFile(program + QStringLiteral("/zvwirn"), "new main program");
  testsupport::WriteWholeFile(program + QStringLiteral("/added.txt"), "new file");
  QDir().mkpath(program + QStringLiteral("/.zvupdate-backup/files"));
  QDir().mkpath(program + QStringLiteral("/.zvupdate-staging"));
  testsupport::WriteWholeFile(program + QStringLiteral("/.zvupdate-backup/files/zvwirn"), "old main program");
  testsupport::WriteWholeFile(program + QStringLiteral("/.zvupdate-staging/later.txt"), "not yet moved");
  testsupport::WriteWholeFile(program + QStringLiteral("/.zvupdate-backup/manifest"), "1 zvwirn\n0 added.txt\n0 later.txt\n");
  EXPECT_TRUE(RecoverInterruptedInstall(program));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwirn")), QByteArray("old main program"));
  EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("zvwirn")});
  EXPECT_FALSE(RecoverInterruptedInstall(program));
}

}  // namespace
}  // namespace updater
