// The update against a loopback HTTPS server that serves "version.html" and a
// package the test makes and signs with the test key, into a scratch program
// folder: a success replaces and adds files with the modes of programs and
// files; every failure and every refused package (unsigned, badly signed,
// link, folder or device members, colliding names) leaves each installed file
// byte-identical and no temporary, staging or backup folder.
#include "updater/updatesequence.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QThread>

#include "core/paths.h"
#include "core/settings.h"
#include "core/texts.h"
#include "platform/internet.h"
#include "platform/internet_testserver.h"
#include "testsupport/fifo.h"
#include "testsupport/testsupport.h"
#include "updater/installer.h"
#include "updater/testpackage.h"

namespace updater {
namespace {

using testing::IncompressibleBytes;
using testing::MakePackage;
using testing::MakeSignedPackage;
using testing::SignFile;

QString Text(const char* hex) { return core::ResolveText(hex); }
const char kSuccess[] = "0628064700200631064806320020063106330627064606CC00200645064806410642";
const char kNoConnection[] = "0639062F064500200627062A0635062706440020062806470020062706CC0646062A06310646062A002E002E002E";
const char kUnpackFailed[] = "0641062706CC0644002006280627063206AF0634062706CC06CC00200634062F064700200044004C004C00200645064106420648062F002006AF0631062F06CC062F0647002006CC06270020062F063106CC06270641062A0020064606270645064806410642";
const char kCurrentVersion[] = "06460633062E06470020064806270642063906CC0020";  // the current version
const char kUpToDate[] = "002006460633062E064700200628064700200631064806320020063106330627064606CC00200634062F0647";  // is up to date
const char kRefused[] = "06280633062A064700200628064700200631064806320020063106330627064606CC0020067E063006CC06310641062A0647002006460634062F";  // the update package was refused

mode_t Mode(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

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
    InstallOptions options;
    options.Trust = &trust_;
    return RunUpdateSequence({site, QStringLiteral("irn"), program_, QStringLiteral("1.0.0"), options}, hooks);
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
  PackageTrust trust_ = testing::TestTrust();
  platform::testing::LoopbackServer server_;
};
QTemporaryDir* UpdateSequence::certFolder_ = nullptr;
QString UpdateSequence::cert_;

TEST_F(UpdateSequence, ReplacesAndAddsFilesWithTheModesOfProgramsAndFiles) {
  Write(site_ + QStringLiteral("/version.html"), "<p>2024-05-01</p>\r\n<p>Release 1100</p>\r\n\r\n<p>1200</p>");
  ASSERT_TRUE(MakeSignedPackage(site_ + QStringLiteral("/zvw1100irn.zip"),
                      {{"zvwirn", "new main program", 0644},
                       {"docs/readme.txt", "read me", 0640},
                       {"tools/helper", "helper", 04755},
                       {"plain.dat", "plain", 0},
                       {"open.dat", "world-writable", 0666},
                       {"open-program", "world-writable program", 0777}}));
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
  // Programs (an execute bit stored, or replacing an executable file) 0755,
  // everything else 0644: no set-id, no world-writable file.
  const struct {
    const char* name;
    mode_t mode;
  } modes[] = {{"zvwirn", 0755}, {"readme.txt", 0644}, {"helper", 0755}, {"plain.dat", 0644},
               {"open.dat", 0644}, {"open-program", 0755}, {"zvwdlx32.so", 0600}};
  for (const auto& m : modes)
    EXPECT_EQ(Mode(program_ + QLatin1Char('/') + QLatin1String(m.name)), S_IFREG | m.mode) << m.name;
  EXPECT_EQ(QDir(program_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 7);
  ExpectNoTemporaryFolder("success");
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress[0], QStringLiteral("version.html\r\n0 k"));
  EXPECT_TRUE(progress.last().startsWith(QStringLiteral("zvw1100irn.zip")));
  EXPECT_TRUE(server_.Log().contains(QStringLiteral("UA=zvUpdate")));
}

// The count of a file shown last is the whole file, however fast it came
// (the count is shown at most once a second while the file comes in).
TEST_F(UpdateSequence, TheLastCountOfADownloadIsTheWholeFile) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  const QByteArray noise = IncompressibleBytes(200000, 12345);
  const QString package = site_ + QStringLiteral("/zvw1100irn.zip");
  ASSERT_TRUE(MakeSignedPackage(package, {{"zvwirn", noise, 0755}}));
  QStringList progress;
  UpdateHooks hooks;
  hooks.Progress = [&progress](const QString& t) { progress << t; };
  const UpdateOutcome out = Run(QStringLiteral("127.0.0.1:%1").arg(server_.Port()), hooks);
  ASSERT_TRUE(out.Installed) << out.Text.toStdString();
  const QString head = QStringLiteral("zvw1100irn.zip\r\n");
  QString last;
  for (const QString& t : progress)
    if (t.startsWith(head)) last = t;
  EXPECT_EQ(last.toStdString(),
            DownloadProgressText(QStringLiteral("zvw1100irn.zip"), QFileInfo(package).size()).toStdString())
      << progress.join(QLatin1Char('|')).toStdString();
}

// On a slow line (2.5 KB/s) the count moves while the package comes in, about
// once a second: a block is counted once it is whole, and with blocks of
// 16 KiB the count stood at "0 k" until the whole package of 12 k had come.
TEST_F(UpdateSequence, OnASlowLineTheCountMovesWhileThePackageComesIn) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  const QByteArray noise = IncompressibleBytes(12000, 4711);
  ASSERT_TRUE(MakeSignedPackage(site_ + QStringLiteral("/zvw1100irn.zip"), {{"zvwirn", noise, 0755}}));
  QStringList progress;
  UpdateHooks hooks;
  hooks.Progress = [&progress](const QString& t) { progress << t; };
  const UpdateOutcome out = Run(Site(QStringLiteral("drip")), hooks);
  ASSERT_TRUE(out.Installed) << out.Text.toStdString();
  const QString head = QStringLiteral("zvw1100irn.zip\r\n");
  QList<int> counts;
  for (const QString& t : progress)
    if (t.startsWith(head)) counts << t.mid(head.size()).chopped(2).toInt();
  ASSERT_GE(counts.size(), 2) << progress.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(counts.front(), 0);
  int between = 0;
  for (const int c : counts) between += c > 0 && c < counts.back();
  EXPECT_GE(between, 2) << progress.join(QLatin1Char('|')).toStdString();
}

// A package the disk cuts short (here the file-size limit, 100,000 bytes of
// 200,000) is a failed download naming the file and the system's reason,
// where the write cut part way left only "Unknown error"; nothing stays.
TEST_F(UpdateSequence, APackageTheDiskCutsShortNamesTheSystemsReason) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  const QByteArray noise = IncompressibleBytes(200000, 99);
  ASSERT_TRUE(MakeSignedPackage(site_ + QStringLiteral("/zvw1100irn.zip"), {{"zvwirn", noise, 0755}}));
  UpdateOutcome out;
  {
    const testsupport::FileSizeLimit limit(100000);
    out = Run(Site());
  }
  EXPECT_FALSE(out.Installed);
  EXPECT_TRUE(out.Text.startsWith(Text(kUnpackFailed))) << out.Text.toStdString();
  EXPECT_TRUE(out.Text.endsWith(QStringLiteral("/zvw1100irn.zip: ") + testsupport::FileTooLargeText()))
      << out.Text.toStdString();
  ExpectUntouched("a package cut short");
}

TEST_F(UpdateSequence, FailuresLeaveTheInstalledFilesAsTheyWere) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  const QByteArray good = [&] {
    const QString p = root_.filePath(QStringLiteral("good.zip"));
    MakePackage(p, {{"zvwirn", "new main program", 0755}, {"zvwdlx32.so", QByteArray(100000, 'x'), 0644}});
    SignFile(p);
    Write(site_ + QStringLiteral("/zvw1100irn.zip.sig"), testsupport::ReadWholeFile(p + QStringLiteral(".sig")));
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
      {"damaged archive",
       [&] {
         Write(site_ + QStringLiteral("/zvw1100irn.zip"), good.left(good.size() / 2));
         SignFile(site_ + QStringLiteral("/zvw1100irn.zip"));
       },
       QString(), kUnpackFailed},
      {"target that cannot be replaced",
       [&] {
         MakeSignedPackage(site_ + QStringLiteral("/zvw1100irn.zip"),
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

// A site typed with a login ("user:password@host"): a failed fetch names the
// file's address without the password, the user name kept, whether the file
// is not there, empty, or cut short by the server.
TEST_F(UpdateSequence, AFailedFetchNamesTheSiteWithoutItsPassword) {
  const struct {
    const char* name;
    const char* version;  // null: no version file
    const char* prefix;
  } cases[] = {{"not there", nullptr, ""}, {"empty", "", ""}, {"cut short", "1100 and more", "cut/"}};
  for (const auto& c : cases) {
    QFile::remove(site_ + QStringLiteral("/version.html"));
    if (c.version) Write(site_ + QStringLiteral("/version.html"), c.version);
    const QString site = QStringLiteral("https://planner:secret@127.0.0.1:%1/%2").arg(server_.Port()).arg(c.prefix);
    const UpdateOutcome out = Run(site);
    EXPECT_FALSE(out.Installed) << c.name;
    EXPECT_TRUE(out.Text.contains(QStringLiteral("https://planner@127.0.0.1:%1/%2version.html")
                                      .arg(server_.Port())
                                      .arg(c.prefix)))
        << c.name << ": " << out.Text.toStdString();
    EXPECT_FALSE(out.Text.contains(QStringLiteral("secret"))) << c.name << ": " << out.Text.toStdString();
    ExpectUntouched(c.name);
  }
}

TEST_F(UpdateSequence, TheInstalledVersionAndPlainHttpFetchNoPackage) {
  Write(site_ + QStringLiteral("/version.html"), "0100");
  UpdateOutcome out = Run(Site());
  EXPECT_FALSE(out.Installed);
  // The installed version as the about windows show it, not the release
  // number's form "01.0.0".
  EXPECT_EQ(out.Text.toStdString(), (Text(kCurrentVersion) + QStringLiteral("1.0.0") + Text(kUpToDate)).toStdString());
  EXPECT_FALSE(server_.Log().contains(QStringLiteral(".zip")));
  out = Run(QStringLiteral("http://127.0.0.1:%1/").arg(server_.Port()));
  EXPECT_TRUE(out.Text.startsWith(Text(kNoConnection)));
  EXPECT_TRUE(out.Text.contains(QStringLiteral("http://127.0.0.1")));
  EXPECT_EQ(server_.Log().count(QStringLiteral("GET ")), 1);
  ExpectUntouched("installed version");
}

// A temporary folder that cannot be made (TMPDIR names a file, or a folder
// this user may not write in) is said with the folder it was to be made in
// and the system's reason, where the reason came alone; nothing is fetched.
TEST_F(UpdateSequence, ATemporaryFolderThatCannotBeMadeIsNamed) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  const QString file = root_.filePath(QStringLiteral("file")), locked = root_.filePath(QStringLiteral("locked"));
  Write(file, "not a folder");
  ASSERT_TRUE(QDir().mkdir(locked));
  const auto giveBack = qScopeGuard([&] {
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TMPDIR", QFile::encodeName(temp_.path()));
  });
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther));
  ASSERT_TRUE(QFile::setPermissions(root_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
  const struct {
    QString folder, why;
    bool otherUser;
  } cases[] = {{file, QString::fromLocal8Bit(std::strerror(ENOTDIR)), false},
               {locked, testsupport::PermissionDeniedText(), true}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.folder.toStdString());
    qputenv("TMPDIR", QFile::encodeName(t.folder));
    UpdateOutcome out;
    {
      std::optional<testsupport::WithoutAccessRights> user;
      if (t.otherUser) {
        user.emplace();
        if (!user->Holds()) GTEST_SKIP() << "the administrator cannot run as another user here";
      }
      out = Run(Site());
    }
    EXPECT_FALSE(out.Installed);
    EXPECT_EQ(out.Text.toStdString(),
              (Text(kNoConnection) + QStringLiteral("\r\n") + t.folder + QStringLiteral(": ") + t.why).toStdString());
    EXPECT_EQ(server_.Log().count(QStringLiteral("GET ")), 0);
  }
}

TEST_F(UpdateSequence, CancelDuringASlowTransferLeavesNothing) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  // Some forty pieces of the slow server.
  const QByteArray noise = IncompressibleBytes(40000, 12345);
  MakeSignedPackage(site_ + QStringLiteral("/zvw1100irn.zip"), {{"zvwirn", noise, 0755}});
  bool packageArriving = false;
  UpdateHooks hooks;
  hooks.Progress = [&packageArriving](const QString& t) { packageArriving = t.startsWith(QLatin1String("zvw")); };
  hooks.KeepGoing = [&packageArriving] { return !packageArriving; };
  const UpdateOutcome out = Run(Site(QStringLiteral("slow")), hooks);
  EXPECT_FALSE(out.Installed);
  EXPECT_TRUE(out.Text.startsWith(Text(kNoConnection)));
  ExpectUntouched("cancel");
}

// A server that is silent, or sends the package a few bytes a second: the
// wizard names the file as soon as it is asked for, where it showed nothing
// while the server was silent, and "version.html" and its count while the
// package came, until a first whole block had come in.
TEST_F(UpdateSequence, AFileIsNamedAsSoonAsItIsAskedFor) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  ASSERT_TRUE(MakeSignedPackage(site_ + QStringLiteral("/zvw1100irn.zip"), {{"zvwirn", "new main program", 0755}}));
  const struct {
    const char* server;  // how the loopback server sends each file
    const char* named;   // the file the wizard names while it waits
  } cases[] = {{"stall", "version.html"}, {"crawl", "zvw1100irn.zip"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    const QString named = QString::fromLatin1(c.named);
    QStringList progress;
    QElapsedTimer clock;
    clock.start();
    UpdateHooks hooks;
    hooks.Progress = [&progress](const QString& t) { progress << t; };
    // Stops once the file is named (or after 8 s).
    hooks.KeepGoing = [&] {
      return clock.elapsed() < 8000 &&
             (progress.isEmpty() || !progress.last().startsWith(named + QStringLiteral("\r\n")));
    };
    const UpdateOutcome out = Run(Site(QString::fromLatin1(c.server)), hooks);
    EXPECT_FALSE(out.Installed);
    EXPECT_LT(clock.elapsed(), 8000) << progress.join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().toStdString(), DownloadProgressText(named, 0).toStdString());
    ExpectUntouched(c.server);
  }
}

// Cancel while the signature is fetched, the package already in: the update
// ends as a cancelled fetch does, also where unsigned packages are allowed
// (the cancel must not pass for a site that publishes no signature).
TEST_F(UpdateSequence, CancelDuringTheSignatureFetchInstallsNothing) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  ASSERT_TRUE(MakeSignedPackage(site_ + QStringLiteral("/zvw1100irn.zip"), {{"zvwirn", "new main program", 0755}}));
  for (const bool allowUnsigned : {false, true}) {
    SCOPED_TRACE(allowUnsigned ? "unsigned allowed" : "signature required");
    trust_.AllowUnsigned = allowUnsigned;
    bool signatureArriving = false;
    UpdateHooks hooks;
    hooks.Progress = [&signatureArriving](const QString& t) {
      signatureArriving = t.startsWith(QLatin1String("zvw1100irn.zip.sig"));
    };
    hooks.KeepGoing = [&signatureArriving] { return !signatureArriving; };
    const UpdateOutcome out = Run(Site(), hooks);
    EXPECT_FALSE(out.Installed);
    EXPECT_TRUE(out.Text.startsWith(Text(kNoConnection))) << out.Text.toStdString();
    ExpectUntouched("cancel during the signature");
  }
}

TEST_F(UpdateSequence, RefusedPackagesLeaveTheFolderAsItWasAndSayWhy) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  const QString package = site_ + QStringLiteral("/zvw1100irn.zip");
  const QString signature = package + QStringLiteral(".sig");
  struct Case {
    const char* name;
    std::vector<testing::PackageMember> members;
    std::function<void()> sign;  // after the package is made
    const char* reason;          // a piece of the reason given (stored text)
  };
  const auto signWithTestKey = [&] { EXPECT_TRUE(SignFile(package)); };
  const char* notFound = "06CC06270641062A002006460634062F";  // not found
  const char* notRight = "062F06310633062A0020064606CC0633062A";  // not right
  const char* link = "067E06CC06480646062F";
  const char* folder = "067E064806340647";
  const char* special = "0641062706CC06440020064806CC06980647";
  const char* oneName = "06CC06A90020064606270645";  // one name
  const char* nameRefused = "00AB";  // the refused name in quotes
  const std::vector<Case> cases = {
      {"unsigned", {{"zvwirn", "new main program", 0755}}, [&] { QFile::remove(signature); }, notFound},
      {"signed by another key", {{"zvwirn", "new main program", 0755}},
       [&] { EXPECT_TRUE(SignFile(package, QByteArray("another-key-another-key-another!"))); }, notRight},
      {"signature of another package", {{"zvwirn", "new main program", 0755}},
       [&] { Write(signature, testing::Sign("another package")); }, notRight},
      {"signature cut short", {{"zvwirn", "new main program", 0755}},
       [&] {
         SignFile(package);
         Write(signature, testsupport::ReadWholeFile(signature).left(40));
       },
       notRight},
      {"link member", {{"zvwirn", "/bin/sh", 0120777}}, signWithTestKey, link},
      {"folder member", {{"zvwirn", "new main program", 0755}, {"docs/", "", 040755}}, signWithTestKey, folder},
      {"device member", {{"zvwirn", "new main program", 0755}, {"tty", "", 020666}}, signWithTestKey, special},
      {"pipe member", {{"zvwirn", "new main program", 0755}, {"fifo", "", 010644}}, signWithTestKey, special},
      {"names that meet after the folders are dropped",
       {{"a/zvwirn", "new main program", 0755}, {"b/zvwirn", "other program", 0755}}, signWithTestKey, oneName},
      {"names that differ only in case", {{"zvwirn", "new main program", 0755}, {"ZVWIRN", "x", 0755}}, signWithTestKey, oneName},
      {"unsafe name", {{"zvwirn", "new main program", 0755}, {"c:evil.txt", "x", 0644}}, signWithTestKey, nameRefused},
      {"name the installation keeps", {{".zvupdate-backup", "x", 0644}}, signWithTestKey, nameRefused},
      // A line break would split the backup's list: "0 zvwirn.ini" there removes the settings on undoing.
      {"name with a line break", {{"zvwirn", "new main program", 0755}, {"a\n0 zvwirn.ini", "x", 0644}},
       signWithTestKey, nameRefused},
      {"name with a tab", {{"zvwirn", "new main program", 0755}, {"a\tb", "x", 0644}}, signWithTestKey, nameRefused},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MakePackage(package, c.members)) << c.name;
    c.sign();
    const UpdateOutcome out = Run(Site());
    EXPECT_FALSE(out.Installed) << c.name;
    EXPECT_TRUE(out.Text.startsWith(Text(kRefused))) << c.name << ": " << out.Text.toStdString();
    const QStringList lines = out.Text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2) << c.name;
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("zvw1100irn.zip: "))) << c.name << ": " << out.Text.toStdString();
    EXPECT_TRUE(lines[1].contains(Text(c.reason))) << c.name << ": " << out.Text.toStdString();
    ExpectUntouched(c.name);
  }
}

TEST_F(UpdateSequence, AnUnsignedPackageInstallsOnlyWhereTheSettingAllowsIt) {
  Write(site_ + QStringLiteral("/version.html"), "1100");
  ASSERT_TRUE(MakePackage(site_ + QStringLiteral("/zvw1100irn.zip"), {{"zvwirn", "new main program", 0755}}));
  EXPECT_FALSE(Run(Site()).Installed);
  ExpectUntouched("not allowed");
  trust_.AllowUnsigned = true;
  const UpdateOutcome out = Run(Site());
  EXPECT_TRUE(out.Installed) << out.Text.toStdString();
  EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/zvwirn")), QByteArray("new main program"));
  // A signature that is there is still checked.
  Write(site_ + QStringLiteral("/zvw1100irn.zip.sig"), testing::Sign("another package"));
  Write(program_ + QStringLiteral("/zvwirn"), "old main program");
  EXPECT_FALSE(Run(Site()).Installed);
  ExpectUntouched("bad signature while unsigned ones are allowed");
}

TEST(PackageTrust, TheBuiltInKeyUnlessTheSettingNamesAnother) {
  QTemporaryDir dir;
  core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
  EXPECT_EQ(TrustFromSettings().PublicKey, QByteArray::fromHex(kReleasePublicKeyHex));
  EXPECT_FALSE(TrustFromSettings().AllowUnsigned);
  const QByteArray testKey = testing::PublicKeyOf(testing::TestKeySeed());
  core::SaveSettingValue(QStringLiteral("UpdatePublicKey"), QString::fromLatin1(testKey.toHex()));
  core::SaveSettingValue(QStringLiteral("UpdateAllowUnsigned"), QStringLiteral("1"));
  EXPECT_EQ(TrustFromSettings().PublicKey, testKey);
  EXPECT_TRUE(TrustFromSettings().AllowUnsigned);
  for (const char* bad : {"12ab", "zz357b647fcc3338fa7620af433b3e6f19b7cc6def793afdcee71c2b5c53e7f9", ""}) {
    core::SaveSettingValue(QStringLiteral("UpdatePublicKey"), QString::fromLatin1(bad));
    EXPECT_TRUE(TrustFromSettings().PublicKey.isEmpty()) << bad;  // verifies nothing
  }
  core::SetSettingsFilePath(QString());
}

// A release signed by the signing script with a key of its making passes the
// updater's check against that key, and fails against the built-in one.
TEST(PackageTrust, ThePackagesTheSigningScriptSignsAreAccepted) {
  QTemporaryDir dir;
  const QString script = QStringLiteral(ZV_TESTDATA_DIR "/../../scripts/sign_update.sh");
  const QString key = dir.filePath(QStringLiteral("key.pem"));
  const QString package = dir.filePath(QStringLiteral("zvw1100irn.zip"));
  ASSERT_TRUE(MakePackage(package, {{"zvwirn", "new main program", 0755}}));
  QProcess newKey;
  newKey.start(QStringLiteral("bash"), {script, QStringLiteral("--new-key"), key});
  if (!newKey.waitForFinished(30000) || newKey.exitCode() != 0) GTEST_SKIP() << "no openssl tool";
  const QByteArray publicKey = QByteArray::fromHex(newKey.readAllStandardOutput().trimmed());
  ASSERT_EQ(publicKey.size(), kPublicKeyBytes);
  QProcess sign;
  sign.start(QStringLiteral("bash"), {script, key, package});
  ASSERT_TRUE(sign.waitForFinished(30000));
  ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().toStdString();
  const QString signature = package + QStringLiteral(".sig");
  QString why;
  EXPECT_EQ(CheckPackageSignature(package, signature, publicKey, &why), SignatureStatus::Valid) << why.toStdString();
  EXPECT_EQ(CheckPackageSignature(package, signature, QByteArray::fromHex(kReleasePublicKeyHex), &why),
            SignatureStatus::Invalid);
  EXPECT_TRUE(why.startsWith(QStringLiteral("zvw1100irn.zip: ")));
}

// Installs a package of three files and is killed after the second is in
// place (killAt 2; the folder then holds new and old programs side by side)
// or at the commit point (killAt 0).
int g_killAt = 2;
void KilledInstall(const QString& program, const QString& package, int killAt = 2) {
  g_killAt = killAt;
  EXPECT_EXIT(
      {
        SetInstallStepHookForTests([](int placed) {
          if (placed == g_killAt) std::raise(SIGKILL);
        });
        const PackageTrust trust = testing::TestTrust();
        InstallOptions options;
        options.Trust = &trust;
        QString error;
        InstallPackage(package, package + QStringLiteral(".sig"), program, &error, options);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGKILL), "");
}

void MakeOldProgramFolder(const QString& program) {
  testsupport::WriteWholeFile(program + QStringLiteral("/zvwirn"), "old main program");
  testsupport::WriteWholeFile(program + QStringLiteral("/zvpathirn"), "old path viewer");
  testsupport::WriteWholeFile(program + QStringLiteral("/zvwdlx32.so"), "old library");
}

void ExpectOldProgramFolder(const QString& program) {
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwirn")), QByteArray("old main program"));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvpathirn")), QByteArray("old path viewer"));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwdlx32.so")), QByteArray("old library"));
  EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{QStringLiteral("zvpathirn"), QStringLiteral("zvwdlx32.so"), QStringLiteral("zvwirn")}));
}

TEST(Installer, AKillBeforeTheCommitIsUndoneAtTheProgramsStartOneAfterItIsNot) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child installs into this test's folder
  QTemporaryDir dir, site;
  const QString program = dir.path();
  const QString package = site.filePath(QStringLiteral("zvw1100irn.zip"));
  ASSERT_TRUE(MakeSignedPackage(package, {{"zvwirn", "new main program", 0755},
                                          {"zvpathirn", "new path viewer", 0755},
                                          {"zvwdlx32.so", "new library", 0644}}));
  MakeOldProgramFolder(program);
  KilledInstall(program, package);
  // Mixed: two new files (the names go in order), one old, and the backup that can undo them.
  EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/.zvupdate-backup/manifest")));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvpathirn")), QByteArray("new path viewer"));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwdlx32.so")), QByteArray("new library"));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwirn")), QByteArray("old main program"));
  EXPECT_TRUE(RecoverInterruptedInstallAtStart(program));
  ExpectOldProgramFolder(program);
  EXPECT_FALSE(RecoverInterruptedInstallAtStart(program));  // nothing left to do

  // Killed once the backup's list is gone: the installation stands, only the left-overs go.
  KilledInstall(program, package, 0);
  EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/.zvupdate-backup/files/zvwirn")));
  EXPECT_TRUE(RecoverInterruptedInstallAtStart(program));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwirn")), QByteArray("new main program"));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvpathirn")), QByteArray("new path viewer"));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwdlx32.so")), QByteArray("new library"));
  EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
}

// A disk that fills up as the backup's list is written: the list was cut and
// taken as whole, the installation went on, and a kill during it could not
// be undone for the files the cut left out. It fails, the folder as it was.
TEST(Installer, ABackupListCutByAFullDiskEndsTheInstallationBeforeAnyFileMoves) {
  QTemporaryDir dir, site;
  const QString program = dir.path();
  const QString package = site.filePath(QStringLiteral("zvw1100irn.zip"));
  ASSERT_TRUE(MakeSignedPackage(package, {{"zvwirn", "new main program", 0755},
                                          {"zvpathirn", "new path viewer", 0755},
                                          {"zvwdlx32.so", "new library", 0644}}));
  MakeOldProgramFolder(program);
  const PackageTrust trust = testing::TestTrust();
  InstallOptions options;
  options.Trust = &trust;
  QString error;
  InstallStatus status = InstallStatus::Installed;
  {
    const testsupport::FileSizeLimit limit(25);  // each file fits, the list of three does not
    status = InstallPackage(package, package + QStringLiteral(".sig"), program, &error, options);
  }
  EXPECT_EQ(status, InstallStatus::Failed);
  EXPECT_FALSE(error.isEmpty());
  ExpectOldProgramFolder(program);
}

#ifdef ZV_PATH_VIEWER
// The same kill, then the real path viewer started from that folder puts the
// old programs back before its window is up.
TEST(Installer, ThePathViewersStartRepairsAFolderAKillLeftMixed) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child installs into this test's folder
  QTemporaryDir dir, site;
  const QString program = dir.path();
  const QString package = site.filePath(QStringLiteral("zvw1100irn.zip"));
  ASSERT_TRUE(MakeSignedPackage(package, {{"zvwirn", "new main program", 0755},
                                          {"zvwdlx32.so", "new library", 0644},
                                          {"zz.dat", "new file", 0644}}));
  MakeOldProgramFolder(program);
  KilledInstall(program, package);
  ASSERT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwirn")), QByteArray("new main program"));
  // The package leaves the path viewer alone, so the real one is put in its place and started.
  const QString viewer = program + QStringLiteral("/zvpathirn");
  QFile::remove(viewer);
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_PATH_VIEWER), viewer));
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  run.setProcessEnvironment(env);
  run.setWorkingDirectory(program);
  run.start(viewer, {});
  ASSERT_TRUE(run.waitForStarted(10000));
  for (int i = 0; i < 200 && QFileInfo::exists(program + QStringLiteral("/.zvupdate-backup")); ++i) QThread::msleep(50);
  run.kill();
  run.waitForFinished(5000);
  EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/.zvupdate-backup")));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwirn")), QByteArray("old main program"));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwdlx32.so")), QByteArray("old library"));
  EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/zz.dat")));
}

// Killed after it had put the path viewer in place: the new path viewer
// started from the folder puts the old one back, and then the old one runs,
// where the new one ran on beside the old release's files.
TEST(Installer, AProgramWhoseOwnFileWasPutBackRunsTheOldFile) {
  QTemporaryDir dir;
  const QString program = dir.path();
  const QString viewer = program + QStringLiteral("/zvpathirn");
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_PATH_VIEWER), viewer));
  const QString marker = program + QStringLiteral("/old-ran");
  QDir().mkpath(program + QStringLiteral("/.zvupdate-backup/files"));
  const QString old = program + QStringLiteral("/.zvupdate-backup/files/zvpathirn");
  testsupport::WriteWholeFile(old, "#!/bin/sh\necho \"old $*\" > '" + QFile::encodeName(marker) + "'\n");
  QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  testsupport::WriteWholeFile(program + QStringLiteral("/.zvupdate-backup/manifest"), "1 zvpathirn\n");
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  run.setProcessEnvironment(env);
  run.setWorkingDirectory(program);
  run.start(viewer, {QStringLiteral("profile.txt")});
  ASSERT_TRUE(run.waitForStarted(10000));
  for (int i = 0; i < 200 && !QFileInfo::exists(marker); ++i) QThread::msleep(50);
  run.kill();
  run.waitForFinished(5000);
  EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/.zvupdate-backup")));
  EXPECT_EQ(testsupport::ReadWholeFile(marker), QByteArray("old profile.txt\n"));
}
#endif

// A killed updater's download (its package) is removed at the next start of
// the planning program or the path viewer, where it stayed in the temporary
// folder until the user next ran an update; a running updater's is its own.
TEST(Installer, TheProgramsStartRemovesTheDownloadAKilledUpdaterLeft) {
  QTemporaryDir runtime, temp, program;
  const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR"), tmpBefore = qgetenv("TMPDIR");
  const auto giveBack = qScopeGuard([&] {
    qputenv("XDG_RUNTIME_DIR", runtimeBefore);
    qputenv("TMPDIR", tmpBefore);
  });
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  const QString left = temp.filePath(QStringLiteral("zvUpdate-Ab3xYz"));
  QDir().mkpath(left);
  testsupport::WriteWholeFile(left + QStringLiteral("/zvw1100irn.zip"), QByteArray(4096, 'p'));
  {
    QLockFile running(UpdaterLockPath());
    ASSERT_TRUE(running.tryLock(0));
    EXPECT_FALSE(RecoverInterruptedInstallAtStart(program.path()));
    EXPECT_TRUE(QFileInfo::exists(left)) << "the download of an updater that runs";
  }
  EXPECT_FALSE(RecoverInterruptedInstallAtStart(program.path())) << "no installation to undo";
  EXPECT_FALSE(QFileInfo::exists(left));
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

// The programs find their files without regard to case: a member whose name
// differs from an installed file's only in case replaces that file under its
// installed name (a second file beside it would leave the old one found), and
// a kill before the commit gives the old files back under their names.
TEST(Installer, AMemberReplacesTheInstalledFileWhoseNameDiffersOnlyInCase) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child installs into this test's folder
  QTemporaryDir dir, site;
  const QString program = dir.path();
  const QString package = site.filePath(QStringLiteral("zvw1100irn.zip"));
  ASSERT_TRUE(MakeSignedPackage(package, {{"Colors.dat", "new colours", 0644},
                                          {"zvupdateirn_", "new updater", 0644},
                                          {"zz.dat", "new file", 0644}}));
  const auto makeOld = [&] {
    testsupport::WriteWholeFile(program + QStringLiteral("/colors.dat"), "old colours");
    testsupport::WriteWholeFile(program + QStringLiteral("/zvUpdateirn_"), "old updater");
    QFile::setPermissions(program + QStringLiteral("/zvUpdateirn_"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  const QStringList oldNames{QStringLiteral("colors.dat"), QStringLiteral("zvUpdateirn_")};
  const auto entries = [&] { return QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); };

  makeOld();
  KilledInstall(program, package, 1);
  EXPECT_TRUE(RecoverInterruptedInstallAtStart(program));
  EXPECT_EQ(entries(), oldNames);
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/colors.dat")), QByteArray("old colours"));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvUpdateirn_")), QByteArray("old updater"));

  const PackageTrust trust = testing::TestTrust();
  InstallOptions options;
  options.Trust = &trust;
  QString error;
  ASSERT_EQ(InstallPackage(package, package + QStringLiteral(".sig"), program, &error, options), InstallStatus::Installed)
      << error.toStdString();
  EXPECT_EQ(entries(), (QStringList{QStringLiteral("colors.dat"), QStringLiteral("zvUpdateirn_"), QStringLiteral("zz.dat")}));
  EXPECT_EQ(testsupport::ReadWholeFile(core::FindFileNoCase(program + QStringLiteral("/colors.dat"))), QByteArray("new colours"));
  EXPECT_EQ(testsupport::ReadWholeFile(core::FindFileNoCase(program + QStringLiteral("/zvUpdateirn_"))), QByteArray("new updater"));
  EXPECT_EQ(Mode(program + QStringLiteral("/zvUpdateirn_")), S_IFREG | 0755);  // it replaced a program
}

// A pipe where a package, its signature or the backup list should be is
// refused at once: nothing is installed, the folder keeps its files, and the
// program's start is never held.
// Without a runtime folder (none set, and the temporary folder's
// runtime-<user> not a folder Qt can use) the updater's lock is still the
// user's own: not a name in the temporary folder that every user shares,
// where another user's updater, or a file put there, could hold it.
TEST(Installer, WithoutARuntimeFolderTheLockIsTheUsersOwn) {
  QTemporaryDir shared, cache;
  ASSERT_TRUE(shared.isValid() && cache.isValid());
  ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);  // as /tmp is
  const passwd* me = getpwuid(geteuid());
  ASSERT_NE(me, nullptr);
  QFile squatter(QDir(shared.path()).filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(me->pw_name)));
  ASSERT_TRUE(squatter.open(QIODevice::WriteOnly));
  squatter.close();
  const char* names[] = {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME"};
  QByteArray saved[3];
  for (int i = 0; i < 3; ++i) saved[i] = qgetenv(names[i]);
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", QFile::encodeName(shared.path()));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
  const QString path = UpdaterLockPath();
  for (int i = 0; i < 3; ++i)
    if (saved[i].isNull()) qunsetenv(names[i]);
    else qputenv(names[i], saved[i]);
  const QFileInfo folder(QFileInfo(path).absolutePath());
  EXPECT_NE(folder.canonicalFilePath().toStdString(), QFileInfo(shared.path()).canonicalFilePath().toStdString());
  EXPECT_EQ(folder.ownerId(), geteuid()) << path.toStdString();
  EXPECT_FALSE(folder.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)) << path.toStdString();
  QLockFile lock(path);
  EXPECT_TRUE(lock.tryLock(0)) << path.toStdString();
}

TEST(Installer, PipesInPlaceOfFilesAreRefusedWithoutWaiting) {
  QTemporaryDir dir;
  const QString program = dir.filePath(QStringLiteral("program"));
  QDir().mkpath(program);
  testsupport::WriteWholeFile(program + QStringLiteral("/zvwirn"), "old main program");
  const QString good = dir.filePath(QStringLiteral("good.zip"));
  ASSERT_TRUE(MakePackage(good, {{"zvwirn", "new main program", 0755}}));
  const QString pipe = dir.filePath(QStringLiteral("pipe.zip"));
  ASSERT_TRUE(testsupport::MakePipe(pipe));
  PackageTrust trust = testing::TestTrust();
  trust.AllowUnsigned = true;
  const struct {
    const char* name;
    QString package, signature;
  } cases[] = {
      {"package", pipe, QString()},
      {"signature", good, pipe},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstallStatus status = InstallStatus::Installed;
    QString error;
    InstallOptions options;
    options.Trust = &trust;
    EXPECT_TRUE(testsupport::RunsPastPipe(pipe, [&] { status = InstallPackage(c.package, c.signature, program, &error, options); }));
    EXPECT_NE(status, InstallStatus::Installed);
    EXPECT_TRUE(error.startsWith(QStringLiteral("pipe.zip: ")) || error.startsWith(QStringLiteral("good.zip: ")))
        << error.toStdString();
    EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwirn")), QByteArray("old main program"));
    EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("zvwirn")});
  }
  // The backup list a killed installation left, as a pipe: start-up goes on.
  QDir().mkpath(program + QStringLiteral("/.zvupdate-backup"));
  const QString list = program + QStringLiteral("/.zvupdate-backup/manifest");
  ASSERT_TRUE(testsupport::MakePipe(list));
  EXPECT_TRUE(testsupport::RunsPastPipe(list, [&] { RecoverInterruptedInstall(program); }));
  EXPECT_EQ(testsupport::ReadWholeFile(program + QStringLiteral("/zvwirn")), QByteArray("old main program"));
}

// A link standing in place of the staging or the backup folder, or inside
// one, is removed as a link: the folder it names keeps its files. Emptying
// the folder through the link deleted the files of wherever it pointed.
TEST(Installer, ALinkInPlaceOfTheWorkFoldersIsRemovedNotFollowed) {
  for (const char* place : {".zvupdate-staging", ".zvupdate-backup", ".zvupdate-staging/inside"}) {
    SCOPED_TRACE(place);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString kept = dir.filePath(QStringLiteral("documents"));
    QDir().mkpath(program);
    QDir().mkpath(kept);
    testsupport::WriteWholeFile(kept + QStringLiteral("/letter.txt"), "mine");
    testsupport::WriteWholeFile(program + QStringLiteral("/zvwirn"), "old main program");
    const QString link = program + QLatin1Char('/') + QString::fromLatin1(place);
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_TRUE(QFile::link(kept, link));
    RecoverInterruptedInstall(program);
    EXPECT_EQ(testsupport::ReadWholeFile(kept + QStringLiteral("/letter.txt")), QByteArray("mine"));
    EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("zvwirn")});
  }
}

}  // namespace
}  // namespace updater
