// The updater's wizard: its steps and buttons, the sites it offers, End and
// Cancel starting the main program (recorded) while the close box does not,
// and a second copy that ends without a window.
#include "updater/ui/Form1.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>


#include <gtest/gtest.h>
#include <zip.h>

#include "core/paths.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/windowplace.h"
#include "platform/archive.h"
#include "platform/internet.h"
#include "platform/internet_testserver.h"
#include "platform/ports.h"
#include "platform/starter.h"
#include "platform/termination.h"
#include "testsupport/testsupport.h"
#include "testsupport/textfit.h"
#include "updater/installer.h"
#include "updater/testpackage.h"

namespace updater {
namespace {

// The updater's prompts are fixed English texts: an encrypted package asks
// for its password with "Please Enter The Password!" and unpacks with the
// typed one.
// A package whose one member is encrypted with the password "pw"; false
// when libzip cannot encrypt.
bool MakeEncryptedPackage(const QString& zipPath) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  static const char body[] = "new main program";
  zip_source_t* src = zip_source_buffer(z, body, sizeof body - 1, 0);
  const zip_int64_t i = zip_file_add(z, "zvwirn", src, ZIP_FL_ENC_UTF_8);
  if (i < 0 || zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, "pw") != 0) {
    zip_discard(z);
    return false;
  }
  return zip_close(z) == 0;
}

TEST(UpdaterPrompts, AnEncryptedPackageAsksForItsPasswordInEnglish) {
  QTemporaryDir dir;
  const QString zipPath = dir.filePath(QStringLiteral("zvw1100irn.zip"));
  if (!MakeEncryptedPackage(zipPath)) GTEST_SKIP() << "libzip cannot encrypt";
  platform::ResetUnzipPasswordRefusedForTests();
  QWidget owner;
  BindUpdaterPorts(&owner);
  QString prompt;
  QTimer::singleShot(0, [&prompt] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QInputDialog*>(w); box && box->isVisible()) {
        prompt = box->labelText();
        box->setTextValue(QStringLiteral("pw"));
        box->accept();
      }
  });
  const QString folder = dir.filePath(QStringLiteral("staging"));
  QDir().mkpath(folder);
  QString error;
  EXPECT_TRUE(platform::UnzipToFolder(zipPath, folder, {}, &error)) << error.toStdString();
  platform::PlatformPorts().AskUnzipPassword = nullptr;
  EXPECT_EQ(prompt, QStringLiteral("Please Enter The Password!"));
  EXPECT_EQ(testsupport::ReadWholeFile(folder + QStringLiteral("/zvwirn")), QByteArray("new main program"));
}

// The text without the direction marks and isolates added for display.
QString Plain(QString text) {
  for (const char16_t c : {u'\u200E', u'\u200F', u'\u2066', u'\u2067', u'\u2068', u'\u2069'}) text.remove(QChar(c));
  return text;
}
const char kChoose[] = "06270646062A062E06270628002006CC06A906CC00200627063200200633062706CC062A0647062706CC0020063206CC0631";  // choose one of the sites below

class Wizard : public ::testing::Test {
 protected:
  void SetUp() override {
    // The wizard's download folder goes into a temporary folder of the test's
    // own: the programs that other tests start beside this one remove every
    // download folder of this user left in the shared one, since no updater
    // holds the user's lock here, and took this test's folder mid-download.
    tmpBefore_ = qgetenv("TMPDIR");
    QDir().mkpath(dir_.filePath(QStringLiteral("tmp")));
    qputenv("TMPDIR", QFile::encodeName(dir_.filePath(QStringLiteral("tmp"))));
    core::SetRegistryFolderForTests(dir_.filePath(QStringLiteral("registry")));
    core::SetSettingsFilePath(dir_.filePath(QStringLiteral("zvw.ini")));
    program_ = dir_.filePath(QStringLiteral("program"));
    QDir().mkpath(program_);
    testsupport::WriteWholeFile(program_ + QStringLiteral("/zvwIRN"), "stand-in");
    previous_ = platform::SetProgramStarter([this](const QString& program, const QStringList& arguments, const QString&) {
      started_ << program + QLatin1Char('|') + arguments.join(QLatin1Char(' '));
      return true;
    });
  }
  void TearDown() override {
    platform::SetProgramStarter(previous_);
    core::SetSettingsFilePath(QString());
    if (tmpBefore_.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", tmpBefore_);
  }
  QTemporaryDir dir_;
  QByteArray tmpBefore_;
  QString program_;
  QStringList started_;
  platform::ProgramStarter previous_;
};

TEST_F(Wizard, StepsButtonsAndSites) {
  Form1 w(QString(), program_);
  EXPECT_EQ(w.EditionCode, QStringLiteral("irn"));
  EXPECT_FALSE(w.Command1->isEnabled());
  EXPECT_TRUE(w.Command2->isEnabled());
  EXPECT_TRUE(w.Frame2->isHidden());
  EXPECT_EQ(w.Option1[1]->text(), QStringLiteral("https://www.zavrel.example/download"));
  EXPECT_EQ(w.Option1[0]->text(), QStringLiteral("https://mirror.zavrel.example/zvw/download"));
  w.Command2->click();
  EXPECT_EQ(w.WizardStep, 1);
  EXPECT_TRUE(Plain(w.Label1->text()).startsWith(core::ResolveText(kChoose)));  // no stray Latin letter before it
  EXPECT_FALSE(w.Label1->text().contains(QLatin1Char('S')));
  EXPECT_FALSE(w.Frame2->isHidden());
  EXPECT_TRUE(w.Command1->isEnabled());
  EXPECT_FALSE(w.Command2->isEnabled());  // no site yet
  w.Option1[0]->click();
  EXPECT_EQ(w.UpdateSite, w.Option1[0]->text());
  EXPECT_TRUE(w.Command2->isEnabled());
  w.Command1->click();
  w.Command2->click();
  EXPECT_TRUE(w.Label1->text().contains(w.Option1[0]->text()));  // the chosen site is kept

  // The planning program's command line names the maker's site: step 1 offers it.
  Form1 named(QStringLiteral("IRN,https://www.zavrel.example/download/"), program_);
  EXPECT_EQ(named.UpdateSite, QStringLiteral("https://www.zavrel.example/download"));
  named.Command2->click();
  EXPECT_TRUE(Plain(named.Label1->text()).startsWith(core::ResolveText("06270633062A06410627062F0647")));
  EXPECT_FALSE(named.Label1->text().contains(QStringLiteral("S") + core::ResolveText(kChoose)));
  EXPECT_TRUE(named.Command2->isEnabled());
  // An unconfigured one is not taken.
  Form1 other(QStringLiteral("Abc;somehost/updates"), program_);
  EXPECT_EQ(other.EditionCode, QStringLiteral("abc"));
  EXPECT_TRUE(other.UpdateSite.isEmpty());
}

TEST(WizardText, PersianLinesReadRightToLeftLatinRunsAndLinesInTheirOwnOrder) {
  const QString lri(QChar(0x2066)), pdi(QChar(0x2069)), rlm(QChar(0x200F));
  const QString use = core::ResolveText("06270633062A06410627062F0647");
  const QString noConnection = core::ResolveText("0639062F064500200627062A0635062706440020062806470020062706CC0646062A06310646062A002E002E002E");
  const QString badSignature = core::ResolveText("062706450636062706CC002006280633062A06470020062F06310633062A0020064606CC0633062A");
  const struct {
    QString composed;
    QString shown;
  } cases[] = {
      // Step 1: the site between Persian lines.
      {use + QStringLiteral("\r\nhttps://www.zavrel.example/download"),
       rlm + use + QStringLiteral("\r\n") + lri + QStringLiteral("https://www.zavrel.example/download") + pdi},
      // Step 2: the transfer's detail under the program's own text.
      {noConnection + QStringLiteral("\r\nhttps://h/version.html: Couldn't connect to server"),
       rlm + noConnection + QStringLiteral("\r\n") + lri + QStringLiteral("https://h/version.html: Couldn't connect to server") + pdi},
      // A refusal naming the package.
      {QStringLiteral("zvw1100irn.zip: ") + badSignature,
       rlm + lri + QStringLiteral("zvw1100irn.zip") + pdi + QStringLiteral(": ") + badSignature},
      // The progress.
      {QStringLiteral("zvw1100irn.zip\r\n12 k"),
       lri + QStringLiteral("zvw1100irn.zip") + pdi + QStringLiteral("\r\n") + lri + QStringLiteral("12 k") + pdi},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core::BoxDisplayText(c.composed), c.shown) << c.composed.toStdString();
    EXPECT_EQ(Plain(core::BoxDisplayText(c.composed)), c.composed);
  }
}

TEST_F(Wizard, CancelStartsTheMainProgramTheCloseBoxDoesNot) {
  {
    Form1 w(QString(), program_);
    int finished = 0;
    QObject::connect(&w, &Form1::Finished, [&finished] { ++finished; });
    w.show();
    w.close();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(started_.isEmpty());
  }
  Form1 w(QString(), program_);
  int finished = 0;
  QObject::connect(&w, &Form1::Finished, [&finished] { ++finished; });
  w.Command3->click();
  EXPECT_EQ(finished, 1);
  ASSERT_EQ(started_.size(), 1);
  EXPECT_EQ(started_[0], program_ + QStringLiteral("/zvwIRN|"));  // found without regard to case
}

// Escape is the wizard's Cancel: before the update it starts the main
// program again, as Cancel does; it ended the updater as the close box does,
// leaving the user without the program they had closed for the update.
TEST_F(Wizard, EscapeIsTheCancelButton) {
  for (const int step : {0, 1}) {
    SCOPED_TRACE(step);
    started_.clear();
    Form1 w(QStringLiteral("IRN,https://www.zavrel.example/download/"), program_);
    int finished = 0;
    QObject::connect(&w, &Form1::Finished, [&finished] { ++finished; });
    w.show();
    for (int k = 0; k < step; ++k) w.Command2->click();
    ASSERT_EQ(w.WizardStep, step);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(started_.size(), 1);
    EXPECT_EQ(started_[0], program_ + QStringLiteral("/zvwIRN|"));
  }
}

// Enter presses the button that has the focus (Next, given the focus at each
// step), as Space does; away from the buttons it is Next, never Cancel.
TEST_F(Wizard, EnterPressesTheFocusedButtonElseNext) {
  Form1 w(QStringLiteral("IRN,https://www.zavrel.example/download/"), program_);
  w.show();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    w.WizardStep = 0;
    w.DoStep();
    QKeyEvent next(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w.Command2, &next);
    EXPECT_EQ(w.WizardStep, 1);
    QKeyEvent back(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w.Command1, &back);
    EXPECT_EQ(w.WizardStep, 0);
    QKeyEvent elsewhere(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &elsewhere);
    EXPECT_EQ(w.WizardStep, 1);
  }
  EXPECT_TRUE(started_.isEmpty()) << "Enter ended the updater as Cancel does";
  int finished = 0;
  QObject::connect(&w, &Form1::Finished, [&finished] { ++finished; });
  QKeyEvent cancel(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w.Command3, &cancel);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(started_.size(), 1);
}

// Without a site, the step that offers the sites gives the focus to the
// first of them, the choice to make: Next cannot have it, and the focus fell
// to Cancel, so the Enter that went on from the first step ended the
// updater and started the main program, nothing updated. Enter on a chosen
// site goes on to the update.
TEST_F(Wizard, EnterFromTheFirstStepWithoutASiteLeavesTheFocusOnTheSites) {
  Form1 w(QString(), program_);
  w.show();
  QApplication::setActiveWindow(&w);
  QApplication::processEvents();
  const auto enter = [] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &key);
    QApplication::processEvents();
  };
  ASSERT_EQ(QApplication::focusWidget(), w.Command2);
  enter();
  EXPECT_EQ(w.WizardStep, 1);
  EXPECT_EQ(QApplication::focusWidget(), w.Option1[0]);
  enter();
  EXPECT_EQ(w.WizardStep, 1);
  EXPECT_TRUE(started_.isEmpty()) << "Enter ended the updater as Cancel does";
  // Space chooses the site that has the focus; Enter then is Next.
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(w.Option1[0], &space);
  QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(w.Option1[0], &spaceUp);
  EXPECT_EQ(w.UpdateSite, w.Option1[0]->text());
  EXPECT_TRUE(w.Command2->isEnabled());
  // A site known from the command line: Next has the focus, as before.
  Form1 named(QStringLiteral("IRN,https://www.zavrel.example/download/"), program_);
  named.show();
  QApplication::setActiveWindow(&named);
  named.Command2->click();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), named.Command2);
}

// The site option that step 1 gives the focus shows its focus frame, as one
// reached with Tab does: drawn as for a click, the user saw no focus at all.
TEST_F(Wizard, TheSiteGivenTheFocusAtStepOneShowsItsFrame) {
  Form1 w(QString(), program_);
  w.show();
  QApplication::setActiveWindow(&w);
  QApplication::processEvents();
  w.Command2->click();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), w.Option1[0]);
  const QImage given = w.Option1[0]->grab().toImage();
  // The same option reached with Tab from Back, and without the focus.
  w.Command1->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  const QImage unfocused = w.Option1[0]->grab().toImage();
  for (int i = 0; i < 4 && QApplication::focusWidget() != w.Option1[0]; ++i) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    QApplication::processEvents();
  }
  ASSERT_EQ(QApplication::focusWidget(), w.Option1[0]);
  const QImage tabbed = w.Option1[0]->grab().toImage();
  ASSERT_TRUE(tabbed != unfocused) << "the style draws no focus frame on a radio button";
  EXPECT_TRUE(given == tabbed) << "the option given the focus is drawn without its focus frame";
}

// On a screen narrower than a long site's address (a second screen of
// 1024 x 600 beside a wider main one) the window widens only as far as the
// work area of the screen it opens on: bounded by the main screen's, it
// stood past both edges of the smaller one.
TEST_F(Wizard, ALongSiteWidensTheWindowNoFurtherThanItsScreen) {
  core::SaveSettingValue(QStringLiteral("UpdateMirror"),
                         QStringLiteral("https://downloads.example-university.ac.example/mirrors/software/zavrel/"
                                        "releases-of-this-edition"));
  Form1 wide(QString(), program_);
  const QRect smaller(1366, 0, wide.width() - 100, 400);
  ASSERT_GT(wide.width(), 498 + 100) << "the site does not widen the window";
  core::SetDialogWorkAreaForTests(smaller);
  Form1 w(QString(), program_);
  core::SetDialogWorkAreaForTests(QRect());
  EXPECT_GT(w.width(), 498);
  EXPECT_LE(w.width(), smaller.width() - 8);
}

// A site's address wider than the screen (100 characters on 1,366 x 768 at
// a scale of 2: 683 logical pixels) is offered whole, over lines broken
// after a "/", and chosen as the one address: on one line the option showed
// its end only, "https://downloads..." cut off.
TEST_F(Wizard, ASiteWiderThanTheScreenIsShownWholeOverLines) {
  const QString mirror = QStringLiteral("https://downloads.example-university.ac.example/mirrors/software/zavrel/releases-2026-a");
  // The option offers the mirror's download folder.
  const QString site = mirror + QStringLiteral("/zvw/download");
  ASSERT_EQ(site.size(), 100);
  core::SaveSettingValue(QStringLiteral("UpdateMirror"), mirror);
  core::SetDialogWorkAreaForTests(QRect(0, 0, 683, 384));
  Form1 w(QString(), program_);
  core::SetDialogWorkAreaForTests(QRect());
  w.show();
  w.Command2->click();
  QApplication::processEvents();
  ASSERT_LE(w.width(), 683 - 8);
  for (const testsupport::TextCut& c : testsupport::FindCutTexts(&w, QStringLiteral("Form1 100-character site")))
    ADD_FAILURE() << c.Describe();
  w.Option1[0]->click();
  EXPECT_EQ(w.UpdateSite.toStdString(), site.toStdString());
}

// The lines an address is shown over: each within the width, broken after
// a "/" where one falls on the line, and together the address.
TEST(SiteOverLines, EachLineFitsAndTheLinesAreTheAddress) {
  const QFontMetrics metrics(QApplication::font());
  const QString site = QStringLiteral("https://a.example/mirrors/software/zavrel/releases-of-this-edition/zvw");
  const QString unbroken = QStringLiteral("https://") + QString(60, QLatin1Char('x'));
  for (const QString& address : {site, unbroken}) {
    const int width = metrics.horizontalAdvance(address) / 2;
    const QStringList lines = SiteOverLines(address, metrics, width).split(QLatin1Char('\n'));
    EXPECT_GE(lines.size(), 2);
    EXPECT_EQ(lines.join(QString()), address);
    for (const QString& line : lines) {
      EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
      if (address == site && line != lines.last()) EXPECT_TRUE(line.endsWith(QLatin1Char('/'))) << line.toStdString();
    }
  }
  EXPECT_EQ(SiteOverLines(site, metrics, metrics.horizontalAdvance(site)), site);
}

TEST_F(Wizard, AfterTheUpdateEndIsTheOnlyButtonAndStartsTheMainProgram) {
  core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("https://127.0.0.1:1"));
  Form1 w(QStringLiteral("IRN,https://127.0.0.1:1/download/"), program_);
  ASSERT_EQ(w.UpdateSite, QStringLiteral("https://127.0.0.1:1/download"));
  w.Command2->click();
  w.Command2->click();  // step 2: nothing answers there
  EXPECT_EQ(w.WizardStep, 2);
  EXPECT_FALSE(w.Command1->isEnabled());
  EXPECT_FALSE(w.Command2->isEnabled());
  EXPECT_EQ(w.Command3->text(), core::ResolveText("067E062706CC06270646"));
  EXPECT_FALSE(w.Updated);
  EXPECT_TRUE(Plain(w.Label1->text()).startsWith(core::ResolveText("0639062F06450020")));  // no connection
  // The transfer's own detail on a line of its own, read left to right.
  const QStringList lines = w.Label1->text().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith(QChar(0x2066)) && lines[1].endsWith(QChar(0x2069))) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(QStringLiteral("https://127.0.0.1:1/download/version.html")));
  if (qEnvironmentVariableIsSet("ZV_KEEP_UPDATER_SHOTS"))
    w.grab().save(QDir(qEnvironmentVariable("ZV_KEEP_UPDATER_SHOTS")).filePath(QStringLiteral("updater-no-connection.png")));
  EXPECT_TRUE(started_.isEmpty());
  w.Command3->click();
  EXPECT_EQ(started_.size(), 1);
}

// The address the wizard could not reach, selected in its text and copied,
// is the address as written: the isolate that keeps it in order in the
// right-to-left window went onto the clipboard with it, unseen, and a browser
// given the copy did not read it as an address.
TEST_F(Wizard, TheAddressCopiedFromTheWizardsTextIsPlain) {
  core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("https://127.0.0.1:1"));
  Form1 w(QStringLiteral("IRN,https://127.0.0.1:1/download/"), program_);
  w.Command2->click();
  w.Command2->click();  // step 2: nothing answers there
  const QString address = QStringLiteral("https://127.0.0.1:1/download/version.html");
  ASSERT_TRUE(w.Label1->text().contains(QChar(0x2066) + address)) << w.Label1->text().toStdString();
  w.show();
  w.activateWindow();
  for (int k = 0; k < 100 && QApplication::activeWindow() != &w; ++k) QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(QApplication::activeWindow(), &w);
  w.Label1->setFocus();
  w.Label1->setSelection(0, int(QString(w.Label1->text()).remove(QLatin1Char('\r')).size()));
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(w.Label1, &copy);
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(QLatin1Char('\n') + address)) << copied.toStdString();
  EXPECT_EQ(copied, Plain(copied)) << copied.toStdString();
}

// The whole road against a loopback HTTPS server: the success text, the
// main program replaced, End starting it.
TEST_F(Wizard, AnUpdateThatSucceeds) {
  platform::testing::ClearProxyEnvironment();
  QTemporaryDir certs;
  const QString cert = platform::testing::MakeLoopbackCertificate(certs.path());
  if (cert.isEmpty()) GTEST_SKIP() << "no openssl tool";
  platform::SetCertificateAuthorityFile(cert);
  const QString site = dir_.filePath(QStringLiteral("site"));
  QDir().mkpath(site + QStringLiteral("/download"));
  testsupport::WriteWholeFile(site + QStringLiteral("/download/version.html"), "Zavrel 11.0.6\r\n");
  ASSERT_TRUE(testing::MakeSignedPackage(site + QStringLiteral("/download/zvw1106irn.zip"),
                                         {{"zvwIRN", "new main program", 0755}, {"docs/readme.txt", "read me", 0644}}));
  core::SaveSettingValue(QStringLiteral("UpdatePublicKey"),
                         QString::fromLatin1(testing::PublicKeyOf(testing::TestKeySeed()).toHex()));
  platform::testing::LoopbackServer server;
  QString error;
  ASSERT_TRUE(server.Start(QStringLiteral("http"), site, dir_.filePath(QStringLiteral("log.txt")), cert, &error))
      << error.toStdString();
  core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("https://127.0.0.1:%1").arg(server.Port()));
  Form1 w(QString(), program_);
  w.show();
  w.Command2->click();
  if (qEnvironmentVariableIsSet("ZV_KEEP_UPDATER_SHOTS"))
    w.grab().save(QDir(qEnvironmentVariable("ZV_KEEP_UPDATER_SHOTS")).filePath(QStringLiteral("updater-step1.png")));
  w.Option1[1]->click();
  w.Command1->click();
  w.Command2->click();  // step 1 again, now naming the chosen site
  if (qEnvironmentVariableIsSet("ZV_KEEP_UPDATER_SHOTS"))
    w.grab().save(QDir(qEnvironmentVariable("ZV_KEEP_UPDATER_SHOTS")).filePath(QStringLiteral("updater-step1-site.png")));
  w.Command2->click();
  platform::SetCertificateAuthorityFile(QString());
  EXPECT_TRUE(w.Updated) << w.Label1->text().toStdString();
  EXPECT_TRUE(Plain(w.Label1->text()).startsWith(core::ResolveText("0628064700200631064806320020063106330627064606CC00200645064806410642")));
  EXPECT_TRUE(Plain(w.Label1->text()).endsWith(QStringLiteral("11.0.6")));
  EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/zvwIRN")), QByteArray("new main program"));
  EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/readme.txt")), QByteArray("read me"));
  if (qEnvironmentVariableIsSet("ZV_KEEP_UPDATER_SHOTS"))
    w.grab().save(QDir(qEnvironmentVariable("ZV_KEEP_UPDATER_SHOTS")).filePath(QStringLiteral("updater-end.png")));
  w.Command3->click();
  ASSERT_EQ(started_.size(), 1);
  EXPECT_EQ(started_[0], program_ + QStringLiteral("/zvwIRN|"));
}

// Cancel pressed while the package is put in place (the installation takes
// no events) comes too late to stop it, and stays a Cancel: the wizard shows
// the result with End. Taken once End stood in its place, it started the main
// program and ended the updater, the result never shown.
QPushButton* g_cancelDuringInstall = nullptr;
TEST_F(Wizard, CancelPressedDuringTheInstallationLeavesTheResultShown) {
  platform::testing::ClearProxyEnvironment();
  QTemporaryDir certs;
  const QString cert = platform::testing::MakeLoopbackCertificate(certs.path());
  if (cert.isEmpty()) GTEST_SKIP() << "no openssl tool";
  platform::SetCertificateAuthorityFile(cert);
  const QString site = dir_.filePath(QStringLiteral("site"));
  QDir().mkpath(site + QStringLiteral("/download"));
  testsupport::WriteWholeFile(site + QStringLiteral("/download/version.html"), "1106");
  ASSERT_TRUE(testing::MakeSignedPackage(site + QStringLiteral("/download/zvw1106irn.zip"),
                                         {{"zvwIRN", "new main program", 0755}}));
  core::SaveSettingValue(QStringLiteral("UpdatePublicKey"),
                         QString::fromLatin1(testing::PublicKeyOf(testing::TestKeySeed()).toHex()));
  platform::testing::LoopbackServer server;
  QString error;
  ASSERT_TRUE(server.Start(QStringLiteral("http"), site, dir_.filePath(QStringLiteral("log.txt")), cert, &error))
      << error.toStdString();
  core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("https://127.0.0.1:%1").arg(server.Port()));
  Form1 w(QString(), program_);
  int finished = 0;
  QObject::connect(&w, &Form1::Finished, [&finished] { ++finished; });
  w.show();
  w.Command2->click();
  w.Option1[1]->click();
  // The click on Cancel arrives while the first file is put in place.
  g_cancelDuringInstall = w.Command3;
  SetInstallStepHookForTests([](int placed) {
    if (placed != 1) return;
    const QPointF at = QRectF(g_cancelDuringInstall->rect()).center();
    const QPointF global = g_cancelDuringInstall->mapToGlobal(at);
    QCoreApplication::postEvent(g_cancelDuringInstall, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                                       Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(g_cancelDuringInstall, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  });
  w.Command2->click();
  QApplication::processEvents();
  SetInstallStepHookForTests(nullptr);
  platform::SetCertificateAuthorityFile(QString());
  EXPECT_TRUE(w.Updated) << w.Label1->text().toStdString();
  EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/zvwIRN")), QByteArray("new main program"));
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(started_.isEmpty()) << started_.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(Plain(w.Label1->text()).endsWith(QStringLiteral("11.0.6"))) << w.Label1->text().toStdString();
  // End, pressed now, ends it.
  w.Command3->click();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(started_.size(), 1);
}

// An unsigned package: the wizard says it was refused, naming the package,
// and the main program is as it was.
TEST_F(Wizard, AnUnsignedPackageIsRefusedWithItsName) {
  platform::testing::ClearProxyEnvironment();
  QTemporaryDir certs;
  const QString cert = platform::testing::MakeLoopbackCertificate(certs.path());
  if (cert.isEmpty()) GTEST_SKIP() << "no openssl tool";
  platform::SetCertificateAuthorityFile(cert);
  const QString site = dir_.filePath(QStringLiteral("site"));
  QDir().mkpath(site + QStringLiteral("/download"));
  testsupport::WriteWholeFile(site + QStringLiteral("/download/version.html"), "Zavrel 11.0.6\r\n");
  ASSERT_TRUE(testing::MakePackage(site + QStringLiteral("/download/zvw1106irn.zip"), {{"zvwIRN", "/bin/sh", 0120777}}));
  platform::testing::LoopbackServer server;
  QString error;
  ASSERT_TRUE(server.Start(QStringLiteral("http"), site, dir_.filePath(QStringLiteral("log.txt")), cert, &error))
      << error.toStdString();
  core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("https://127.0.0.1:%1").arg(server.Port()));
  Form1 w(QString(), program_);
  w.show();
  w.Command2->click();
  w.Option1[1]->click();
  w.Command2->click();
  platform::SetCertificateAuthorityFile(QString());
  EXPECT_FALSE(w.Updated);
  const QStringList lines = Plain(w.Label1->text()).split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(core::ResolveText("06280633062A064700200628064700200631064806320020063106330627064606CC0020067E063006CC06310641062A0647")));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("zvw1106irn.zip: "))) << lines[1].toStdString();
  EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/zvwIRN")), QByteArray("stand-in"));
  if (qEnvironmentVariableIsSet("ZV_KEEP_UPDATER_SHOTS"))
    w.grab().save(QDir(qEnvironmentVariable("ZV_KEEP_UPDATER_SHOTS")).filePath(QStringLiteral("updater-refused.png")));
}

// Closing the window while the package arrives, by its close box or by the
// session logging out (SIGTERM), stops the transfer, leaves nothing installed
// or downloaded, and ends without starting the main program. The session's
// request ended the updater where it stood, its download left behind.
TEST_F(Wizard, ClosingDuringTheTransferCancelsIt) {
  for (const bool sessionEnds : {false, true}) {
    SCOPED_TRACE(sessionEnds ? "the session ends" : "the close box");
    started_.clear();
    platform::testing::ClearProxyEnvironment();
    QTemporaryDir certs, temp;
    const QString cert = platform::testing::MakeLoopbackCertificate(certs.path());
    if (cert.isEmpty()) GTEST_SKIP() << "no openssl tool";
    platform::SetCertificateAuthorityFile(cert);
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString site = dir_.filePath(QStringLiteral("site"));
    QDir().mkpath(site + QStringLiteral("/download"));
    testsupport::WriteWholeFile(site + QStringLiteral("/download/version.html"), "1106");
    // A minute's worth of the slow server's pieces would be needed.
    const QByteArray noise = testing::IncompressibleBytes(60000, 99);
    ASSERT_TRUE(testing::MakePackage(site + QStringLiteral("/download/zvw1106irn.zip"), {{"zvwIRN", noise, 0755}}));
    platform::testing::LoopbackServer server;
    QString error;
    ASSERT_TRUE(server.Start(QStringLiteral("http"), site, dir_.filePath(QStringLiteral("log.txt")), cert, &error))
        << error.toStdString();
    core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("https://127.0.0.1:%1/slow").arg(server.Port()));
    Form1 w(QString(), program_);
    EndOnTerminationRequest(w);
    int finished = 0;
    QObject::connect(&w, &Form1::Finished, [&finished] { ++finished; });
    w.show();
    w.Command2->click();
    w.Option1[1]->click();
    bool closed = false;
    // Once the package's progress shows, the close box is pressed.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!closed && Plain(w.Label1->text()).startsWith(QLatin1String("zvw1106irn.zip"))) {
        closed = true;
        if (sessionEnds) ::raise(SIGTERM);
        else w.close();
      }
    });
    poll.start(20);
    w.Command2->click();
    poll.stop();
    platform::SetCertificateAuthorityFile(QString());
    if (tmp.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", tmp);
    EXPECT_TRUE(closed);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(w.Updated);
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_EQ(testsupport::ReadWholeFile(program_ + QStringLiteral("/zvwIRN")), QByteArray("stand-in"));
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  }
}

// A terminate request while the package's password is asked: nobody
// answers, so the prompt is closed unanswered and the package refused, where
// the updater would have waited on it.
TEST_F(Wizard, ATerminationRequestLeavesThePasswordPromptUnanswered) {
  const QString zipPath = dir_.filePath(QStringLiteral("zvw1100irn.zip"));
  if (!MakeEncryptedPackage(zipPath)) GTEST_SKIP() << "libzip cannot encrypt";
  platform::ResetUnzipPasswordRefusedForTests();
  Form1 w(QString(), program_);
  BindUpdaterPorts(&w);
  EndOnTerminationRequest(w);
  w.show();
  bool asked = false, stillAsking = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!prompt) return;
    if (!asked) {
      asked = true;
      ::raise(SIGTERM);
    } else {
      // The request has been taken by now; the prompt waits on regardless.
      stillAsking = true;
      prompt->reject();
    }
  });
  poll.start(20);
  const QString folder = dir_.filePath(QStringLiteral("staging"));
  QDir().mkpath(folder);
  QString error;
  EXPECT_FALSE(platform::UnzipToFolder(zipPath, folder, {}, &error));
  poll.stop();
  platform::PlatformPorts().AskUnzipPassword = nullptr;
  EXPECT_TRUE(asked);
  EXPECT_FALSE(stillAsking);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/zvwirn")));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Wizard, ASecondCopyEndsWithoutAWindow) {
  QTemporaryDir runtime;
  const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  QLockFile first(runtime.filePath(QStringLiteral("zvUpdate.lock")));
  ASSERT_TRUE(first.tryLock(0));
  EXPECT_EQ(RunUpdater(QString()), 0);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
              std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                           [](QWidget* w) { return w->isVisible(); }));
  qputenv("XDG_RUNTIME_DIR", before);
}

// The download folder of an updater that was killed (its package, often
// hundreds of megabytes, half fetched) is removed at the updater's next
// start; it stayed in the temporary folder for good. A link named like one,
// and another user's folder, are left as they are.
TEST_F(Wizard, TheStartRemovesTheDownloadAKilledUpdaterLeft) {
  QTemporaryDir runtime, temp, elsewhere;
  const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR"), tmpBefore = qgetenv("TMPDIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  const QString left = temp.filePath(QStringLiteral("zvUpdate-Ab3xYz"));
  QDir().mkpath(left);
  testsupport::WriteWholeFile(left + QStringLiteral("/zvw1100irn.zip"), QByteArray(4096, 'p'));
  testsupport::WriteWholeFile(elsewhere.filePath(QStringLiteral("kept")), "kept");
  ASSERT_TRUE(QFile::link(elsewhere.path(), temp.filePath(QStringLiteral("zvUpdate-Link01"))));
  const QString others = temp.filePath(QStringLiteral("zvUpdate-Other1"));
  QDir().mkpath(others);
  const bool otherUser = ::geteuid() == 0 && ::chown(QFile::encodeName(others).constData(), 65534, 65534) == 0;
  QTimer::singleShot(100, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<Form1*>(w) && w->isVisible()) w->close();
  });
  EXPECT_EQ(RunUpdater(QString()), 0);
  qputenv("XDG_RUNTIME_DIR", runtimeBefore);
  qputenv("TMPDIR", tmpBefore);
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_TRUE(QFileInfo(temp.filePath(QStringLiteral("zvUpdate-Link01"))).isSymLink());
  EXPECT_EQ(testsupport::ReadWholeFile(elsewhere.filePath(QStringLiteral("kept"))), QByteArray("kept"));
  if (otherUser) EXPECT_TRUE(QFileInfo::exists(others));
  EXPECT_TRUE(started_.isEmpty());
}

// Under a file-size limit (ulimit -f) smaller than the package, the download
// fails and the wizard says why, naming the file; the system's signal for the
// write past the limit ended the updater, its window gone without a word.
TEST_F(Wizard, AFileSizeLimitIsAFailedDownloadNotAnEnd) {
  platform::testing::ClearProxyEnvironment();
  QTemporaryDir certs, runtime, temp;
  const QString cert = platform::testing::MakeLoopbackCertificate(certs.path());
  if (cert.isEmpty()) GTEST_SKIP() << "no openssl tool";
  const QString site = dir_.filePath(QStringLiteral("site"));
  QDir().mkpath(site + QStringLiteral("/download"));
  testsupport::WriteWholeFile(site + QStringLiteral("/download/version.html"), "1106");
  // The package is larger than the limit.
  const QByteArray noise = testing::IncompressibleBytes(300000, 7);
  ASSERT_TRUE(testing::MakeSignedPackage(site + QStringLiteral("/download/zvw1106irn.zip"), {{"zvwIRN", noise, 0755}}));
  platform::testing::LoopbackServer server;
  QString error;
  ASSERT_TRUE(server.Start(QStringLiteral("http"), site, dir_.filePath(QStringLiteral("log.txt")), cert, &error))
      << error.toStdString();
  // The updater's start takes its settings from its own folder's store (none
  // there: the test's registry).
  core::SetSettingsFilePath(QString());
  core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("https://127.0.0.1:%1").arg(server.Port()));
  core::SaveSettingValue(QStringLiteral("UpdatePublicKey"),
                         QString::fromLatin1(testing::PublicKeyOf(testing::TestKeySeed()).toHex()));
  platform::SetCertificateAuthorityFile(cert);
  const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR"), tmpBefore = qgetenv("TMPDIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  QString shown;
  QTimer::singleShot(100, [&shown] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<Form1*>(top); w && w->isVisible()) {
        w->Command2->click();
        w->Option1[1]->click();
        w->Command2->click();
        shown = Plain(w->Label1->text());
        w->close();
      }
  });
  struct rlimit before {};
  ::getrlimit(RLIMIT_FSIZE, &before);
  struct rlimit small = before;
  small.rlim_cur = 64 * 1024;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const int status = RunUpdater(QString());
  ::setrlimit(RLIMIT_FSIZE, &before);
  platform::SetCertificateAuthorityFile(QString());
  qputenv("XDG_RUNTIME_DIR", runtimeBefore);
  qputenv("TMPDIR", tmpBefore);
  EXPECT_EQ(status, 0);
  const QStringList lines = shown.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 2) << shown.toStdString();
  // A failed download ("... or the download failed"), not "no connection to
  // the Internet...": the connection worked, the disk refused the file.
  EXPECT_EQ(lines[0].toStdString(),
            core::ResolveText("0641062706CC0644002006280627063206AF0634062706CC06CC00200634062F064700200044004C004C0020064506410642"
                              "0648062F002006AF0631062F06CC062F0647002006CC06270020062F063106CC06270641062A00200646062706450648"
                              "06410642")
                .toStdString());
  EXPECT_TRUE(lines[1].contains(QStringLiteral("zvw1106irn.zip: "))) << lines[1].toStdString();
  EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  // The updater installs into its own folder (the test program's): nothing came there.
  EXPECT_FALSE(QFileInfo::exists(QDir(core::ProgramFolder()).filePath(QStringLiteral("zvwIRN"))));
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

// Every text of the updater's window is shown whole, at its first step and
// at the step that offers the sites.
TEST_F(Wizard, EveryTextIsShownWhole) {
  Form1 w(QString(), program_);
  w.show();
  QApplication::processEvents();
  for (const testsupport::TextCut& c : testsupport::FindCutTexts(&w, QStringLiteral("Form1 step 0")))
    ADD_FAILURE() << c.Describe();
  w.Command2->click();
  QApplication::processEvents();
  for (const testsupport::TextCut& c : testsupport::FindCutTexts(&w, QStringLiteral("Form1 step 1")))
    ADD_FAILURE() << c.Describe();

  // A configured site longer than the window's design width is offered
  // whole: the window widens to it (its start was cut off, the option read
  // "-releases-of-this-edition/zvw/download").
  core::SaveSettingValue(QStringLiteral("UpdateMirror"),
                         QStringLiteral("https://downloads.example-university.ac.example/mirrors/software/zavrel"));
  Form1 wide(QString(), program_);
  wide.show();
  wide.Command2->click();
  QApplication::processEvents();
  for (const testsupport::TextCut& c : testsupport::FindCutTexts(&wide, QStringLiteral("Form1 long site")))
    ADD_FAILURE() << c.Describe();
  EXPECT_EQ(wide.height(), w.height());
}

}  // namespace
}  // namespace updater
