#include "mainwindow/ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/recentfiles.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/system.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/frmSplash.h"
#include "mainwindow/ui/programstartup.h"
#include "terrain/mapfile.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace {

QString RealLibrary() { return testsupport::MakerLibraryPath(); }

// A main window over a temporary settings file, with the message box replaced
// by a recorder that answers with `answer`.
class MainWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir dir, registry;
  std::vector<QString> messages;
  int32_t answer = core::vbYes;
  core::MessageSink oldSink;

  void SetUp() override {
    core::SetProgramFolderForTests(dir.path());
    core::SetRegistryFolderForTests(registry.path());
    ASSERT_TRUE(testsupport::WriteWholeFile(Ini(), ""));
    core::SetSettingsFilePath(Ini());
    core::ResetJobControl();
    core::ResetProgramSettings();
    core::ResetTextState();
    core::StartupState() = {};
    core::RecentFiles() = {};
    oldSink = core::SetMessageSink([this](const QString& p, int32_t) {
      messages.push_back(p);
      return answer;
    });
  }
  void TearDown() override {
    core::SetMessageSink(oldSink);
    core::SetJobUi(nullptr);
    core::SetRecentFilesUi(nullptr);
    core::SetProgramFolderForTests(QString());
    core::SetSettingsFilePath(QString());
    core::MakerLibrary::Instance().SetLibraryPathForTests(QString());
  }
  QString Ini() const { return QDir(dir.path()).filePath(QStringLiteral("zvw.ini")); }
  QString Setting(const char* key) { return core::GetSettingValue(QString::fromLatin1(key), QStringLiteral("<none>")); }
};

struct OpenMainWindow {
  mainwindow::frmMain w;
  OpenMainWindow() {
    core::TextState().IsMainProgram = -1;
    w.ExitGraceSeconds = 0;
    core::SetJobUi(&w);
    core::SetRecentFilesUi(&w);
    w.show();
  }
};

TEST_F(MainWindowTest, TranslatedMenusAndTitle) {
  OpenMainWindow m;
  ASSERT_EQ(m.w.menu.size(), 7u);
  EXPECT_EQ(m.w.menu[1]->title(), QString::fromUtf8(" فایل"));
  EXPECT_EQ(m.w.menu[7]->title(), QString::fromUtf8("راهنما"));
  EXPECT_EQ(m.w.mnuStop->text(), QString::fromUtf8(" توقف"));
  EXPECT_FALSE(m.w.mnuStop->isEnabled());
  EXPECT_EQ(m.w.windowTitle(), QStringLiteral("Zavrel"));
  EXPECT_EQ(m.w.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(m.w.Item(QStringLiteral("mnuLanguage(1)"))->text(), QStringLiteral("eng"));
  EXPECT_FALSE(m.w.Item(QStringLiteral("mnuLang"))->isVisible());
  EXPECT_FALSE(m.w.Item(QStringLiteral("mnuFileMapPrev"))->isEnabled());
  EXPECT_TRUE(m.w.Item(QStringLiteral("mnuViewStatusBar"))->isChecked());
  EXPECT_FALSE(m.w.isEnabled());  // designed disabled until start-up ends
}

TEST_F(MainWindowTest, CloseRefusedDuringStartUpAndDuringAJob) {
  OpenMainWindow m;
  m.w.close();  // start-up has not finished: refused without a word
  EXPECT_TRUE(m.w.isVisible());
  EXPECT_TRUE(m.w.ExitCancelled);
  EXPECT_TRUE(messages.empty());

  core::StartupState().StartupFinished = -1;
  core::JobState() = 14;
  m.w.close();  // a job runs: the close only stops it
  EXPECT_TRUE(m.w.isVisible());
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Setting("MainLeft"), QStringLiteral("<none>"));  // nothing saved

  answer = core::vbNo;
  m.w.close();  // the user says No
  EXPECT_TRUE(m.w.isVisible());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].endsWith(QLatin1Char(' ')));
  EXPECT_EQ(Setting("MainLeft"), QStringLiteral("<none>"));
}

TEST_F(MainWindowTest, ExitSavesPlaceSettingsRecentFilesAndToolbar) {
  OpenMainWindow m;
  core::StartupState().StartupFinished = -1;
  core::ProgramSettings().HomeLat = 47.25f;
  QString recent = QStringLiteral("/nets/b.net");
  core::AddRecentFile(recent);
  mainwindow::ToolbarVisibility()[0] = 0;
  m.w.setGeometry(30, 40, 600, 400);
  QApplication::processEvents();
  m.w.close();
  EXPECT_FALSE(m.w.isVisible());
  EXPECT_FALSE(m.w.ExitCancelled);
  EXPECT_EQ(Setting("MainWidth"), QString::number(m.w.geometry().width() * 15));
  EXPECT_EQ(Setting("HomeLat"), QStringLiteral("47.25"));
  EXPECT_EQ(Setting("Previous0"), QStringLiteral("/nets/b.net"));
  EXPECT_EQ(Setting("Previous7"), QString());
  EXPECT_EQ(Setting("ActBut").size(), 64);
  EXPECT_TRUE(Setting("ActBut").startsWith(QLatin1Char('0')));
  EXPECT_EQ(Setting("NetAutoRedraw"), QStringLiteral("False"));
}

// A failure inside a handler stays inside it: the event loop never sees it.
TEST_F(MainWindowTest, ExceptionsStayInsideTheHandlers) {
  OpenMainWindow m;
  m.w.setEnabled(true);
  int runs = 0;
  m.w.RegisterCommand(QStringLiteral("mnuFileOpenMap"), [&](int) {
    ++runs;
    throw std::runtime_error("dialog");
  });
  EXPECT_NO_THROW(m.w.Item(QStringLiteral("mnuFileOpenMap"))->trigger());
  EXPECT_NO_THROW(m.w.Image1_Click(6));
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  EXPECT_NO_THROW(QApplication::sendEvent(m.w.Image1[6], &release));
  EXPECT_EQ(runs, 3);

  // A child window that fails while it unloads does not stop the exit.
  struct FailingChild : QWidget {
    void closeEvent(QCloseEvent*) override { throw std::runtime_error("child"); }
  };
  m.w.mdiArea->addSubWindow(new FailingChild)->show();
  core::StartupState().StartupFinished = -1;
  EXPECT_NO_THROW(m.w.close());
  EXPECT_FALSE(m.w.isVisible());
  EXPECT_FALSE(m.w.ExitCancelled);
  core::StartupState().StartupFinished = 0;
}

// The program's last line of defence: an exception that leaves a handler of
// any window is caught where the event is delivered; when it came from the
// event loop's own dispatch, the job that handler had begun is ended so that
// the interface is not left locked.
TEST_F(MainWindowTest, EventDeliveryCatchesAndUnlocksAfterAFailedJobHandler) {
  OpenMainWindow m;
  core::StartupState().StartupFinished = -1;
  bool outerGoesOn = false;
  const bool handled = mainwindow::DeliverEventGuarded([&]() -> bool {
    core::BeginJob(14);
    // A failure in an event pumped inside the job leaves the job running.
    EXPECT_FALSE(mainwindow::DeliverEventGuarded([]() -> bool { throw std::runtime_error("inner"); }));
    EXPECT_EQ(core::JobState(), 14);
    outerGoesOn = true;
    throw std::bad_alloc();
  });
  EXPECT_FALSE(handled);
  EXPECT_TRUE(outerGoesOn);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(m.w.menu[1]->menuAction()->isEnabled());
  EXPECT_FALSE(m.w.mnuStop->isEnabled());
  EXPECT_TRUE(mainwindow::DeliverEventGuarded([] { return true; }));
  core::StartupState().StartupFinished = 0;
}

TEST_F(MainWindowTest, JobLocksTheInterfaceAndStopEndsIt) {
  OpenMainWindow m;
  core::BeginJob(14);
  for (auto& [i, menu] : m.w.menu) EXPECT_FALSE(menu->menuAction()->isEnabled()) << i;
  EXPECT_TRUE(m.w.mnuStop->isEnabled());
  EXPECT_TRUE(m.w.Image1[63]->isVisibleTo(&m.w));
  EXPECT_FALSE(m.w.Image1[0]->isVisibleTo(&m.w));
  EXPECT_FALSE(m.w.Label4->isVisibleTo(&m.w));
  EXPECT_EQ(m.w.Label2->text(), core::JobStatusText(14));
  EXPECT_TRUE(m.w.Shape1[1]->isVisibleTo(&m.w));
  EXPECT_EQ(m.w.Label1->text(), QStringLiteral("1%"));

  m.w.mnuStop->trigger();
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_EQ(core::ReportJobProgress(16), 0);
  core::EndJob();
  for (auto& [i, menu] : m.w.menu) EXPECT_TRUE(menu->menuAction()->isEnabled()) << i;
  EXPECT_FALSE(m.w.mnuStop->isEnabled());
  EXPECT_FALSE(m.w.Image1[63]->isVisibleTo(&m.w));
  EXPECT_TRUE(m.w.Image1[0]->isVisibleTo(&m.w));
  EXPECT_FALSE(m.w.Shape1[0]->isVisibleTo(&m.w));
  EXPECT_EQ(m.w.Label2->text(), core::StoppedByUserText());
  EXPECT_EQ(m.w.Label1->text(), core::ReadyText());

  // The Stop button of the toolbar and Escape stop a job too.
  core::BeginJob(1);
  m.w.Image1_Click(5);  // other buttons are ignored while a job runs
  EXPECT_EQ(core::JobState(), 1);
  m.w.Image1_Click(63);
  EXPECT_EQ(core::JobState(), 0);
  m.w.setEnabled(true);  // start-up has enabled it
  core::BeginJob(1);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&m.w, &esc);
  EXPECT_EQ(core::JobState(), 0);
  core::EndJob();
}

TEST_F(MainWindowTest, ProgressBarAndRecentFileMenu) {
  OpenMainWindow m;
  m.w.ShowProgress(45, 100);
  EXPECT_EQ(m.w.Label1->text(), QStringLiteral("45%"));
  EXPECT_TRUE(m.w.Shape1[0]->isVisibleTo(&m.w));
  EXPECT_NEAR(m.w.Shape1[0]->width(), m.w.Shape1[1]->width() * 0.45, 1);
  m.w.ShowProgress(0, 100);
  EXPECT_FALSE(m.w.Shape1[0]->isVisibleTo(&m.w));
  EXPECT_EQ(m.w.Label1->text(), QStringLiteral("45%"));  // the label keeps its text

  core::ProgramSettings().LastProject = QStringLiteral("/nets/default.net");
  core::TextState().ProgramTitle = QStringLiteral("Zavrel");
  QString p = QStringLiteral("/nets/Alpha.net");
  core::AddRecentFile(p);
  EXPECT_TRUE(m.w.mnuFileMRU[0]->isVisible());
  EXPECT_EQ(m.w.mnuFileMRU[0]->text(), QStringLiteral("&1 Alpha.net"));
  EXPECT_FALSE(m.w.mnuFileMRU[1]->isVisible());
  EXPECT_EQ(m.w.windowTitle(), QStringLiteral("..\\default.net - Zavrel"));
}

// In a narrow window a long Persian status text keeps its start in view.
TEST_F(MainWindowTest, LongStatusTextsKeepToTheirPanels) {
  OpenMainWindow m;
  m.w.resize(433, 433);
  QApplication::processEvents();
  const QString longText = QString::fromUtf8("متوقف شده توسط کاربر. متوقف شده توسط کاربر. متوقف شده توسط کاربر.");
  core::SetStatusText(longText);
  m.w.SetProgressLabel(longText);
  for (QLabel* l : {m.w.Label1, m.w.Label2}) {
    EXPECT_EQ(l->text(), longText);
    EXPECT_LE(l->geometry().right(), l->parentWidget()->width()) << l->objectName().toStdString();
    EXPECT_TRUE(l->alignment() & Qt::AlignRight) << l->objectName().toStdString();
  }
  core::SetStatusText(QStringLiteral("a.map"));
  EXPECT_TRUE(m.w.Label2->alignment() & Qt::AlignLeft);
  m.w.resize(1200, 433);  // a wider window gives a text its whole width again
  QApplication::processEvents();
  core::SetStatusText(longText);
  EXPECT_EQ(m.w.Label2->width(), m.w.Label2->sizeHint().width());
}

TEST_F(MainWindowTest, PlaceSavedWhileMaximisedOpensMaximised) {
  for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
    core::SaveSettingValue(QString::fromLatin1(key), QStringLiteral("0"));
  OpenMainWindow m;
  EXPECT_EQ(m.w.ChildState, 2);
  EXPECT_TRUE(m.w.windowState() & Qt::WindowMaximized);
  core::StartupState().StartupFinished = -1;
  m.w.close();
  EXPECT_EQ(Setting("MainWidth"), QStringLiteral("0"));  // not in the normal state: 0 is stored
}

TEST_F(MainWindowTest, TimerOnlyAnimatesTheSplashWhileItIsUp) {
  OpenMainWindow m;
  auto* splash = new core::frmSplash;
  splash->show();
  core::SetStatusText(QStringLiteral("reading"));
  m.w.Timer1_Timer();
  m.w.Timer1_Timer();
  EXPECT_EQ(splash->Label2->text(), QStringLiteral("..."));
  EXPECT_EQ(splash->Label1->text(), QStringLiteral("reading"));
  core::UnloadSplashWindow();
  m.w.Timer1_Timer();  // no splash: the other duties run and nothing fails
  QApplication::processEvents();
}

// The message box's own buttons speak Persian like the rest of the program.
TEST(ProgramTexts, QtButtonsInPersianWhenTheTranslationsAreInstalled) {
  QTranslator* t = mainwindow::InstallPersianQtTexts();
  if (!t) GTEST_SKIP() << "Qt's Persian translations are not installed";
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
  // No access-key marker splits the joined letters of a translated caption.
  int translated = 0;
  for (const char* source : {"&Yes", "&No", "&OK", "&Cancel", "&Save", "&Open", "Yes to &All", "N&o to All"}) {
    const QString text = QCoreApplication::translate("QPlatformTheme", source);
    if (text == QLatin1String(source)) continue;  // not translated: Qt keeps the source
    ++translated;
    EXPECT_FALSE(text.contains(QLatin1Char('&'))) << source << " " << text.toStdString();
  }
  EXPECT_GE(translated, 2);
  QCoreApplication::removeTranslator(t);
  delete t;
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

TEST(WindowPlace, UsablePlaces) {
  struct Case {
    mainwindow::WindowPlace p;
    bool usable;
  } cases[] = {
      {{1000, 1000, 6500, 6500}, true},
      {{0, 0, 0, 0}, false},            // saved while maximised
      {{-15, 100, 6000, 6000}, false},
      {{100, 20000, 6000, 6000}, true},  // a top below the screen is accepted
      {{100, 100, 6000, 12000}, false},  // a height equal to the screen's is refused
      {{19200, 100, 6000, 6000}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mainwindow::IsUsablePlace(c.p, 19200, 12000), c.usable) << c.p.left << "," << c.p.top << " " << c.p.height;
}

TEST(ToolbarString, DefaultForWrongLengthsAndRoundTrip) {
  const QString def = QString::fromLatin1(mainwindow::kDefaultToolbarString);
  for (int n : {0, 63, 65}) {
    mainwindow::SetToolbarVisibility(QString(n, QLatin1Char('0')));
    EXPECT_EQ(mainwindow::ToolbarString(), def) << n;
  }
  QString s(64, QLatin1Char('1'));
  s[63] = QLatin1Char('0');  // position 64: the land-cover switch
  s[62] = QLatin1Char('0');  // position 63: button 62
  mainwindow::SetToolbarVisibility(s);
  EXPECT_EQ(mainwindow::ToolbarVisibility()[64], 0);
  EXPECT_EQ(mainwindow::ToolbarVisibility()[62], 0);
  EXPECT_NE(mainwindow::ToolbarVisibility()[63], 0);  // Stop stays on
  EXPECT_EQ(mainwindow::ToolbarString(), s);
  s[0] = QLatin1Char('x');  // a character that is no number leaves its entry on
  mainwindow::SetToolbarVisibility(s);
  EXPECT_NE(mainwindow::ToolbarVisibility()[0], 0);
}

TEST_F(MainWindowTest, NewUserStartExitAndSecondStartReadsTheSettingsBack) {
  if (!QFile::exists(RealLibrary())) GTEST_SKIP() << "maker's library not built";
  core::MakerLibrary::Instance().SetLibraryPathForTests(RealLibrary());
  core::SetSettingsFilePath(QString());
  QFile::remove(Ini());
  ASSERT_TRUE(testsupport::WriteWholeFile(Ini(), ""));  // the settings file form, empty as for a new user
  const QString net = QDir(dir.path()).filePath(QStringLiteral("kept.net"));
  ASSERT_TRUE(testsupport::WriteWholeFile(net, "x"));
  QString appId;
  {
    mainwindow::ProgramStartup first;
    ASSERT_TRUE(core::Main(first));
    ASSERT_NE(first.mainWindow(), nullptr);
    mainwindow::frmMain* w = first.mainWindow();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zavrel"));
    EXPECT_EQ(w->ChildState, 0);
    EXPECT_TRUE(messages.empty());
    appId = core::ProgramSettings().AppId;
    core::ProgramSettings().HomeSize = 75;
    QString p = net;
    core::AddRecentFile(p);
    w->ExitGraceSeconds = 0;
    w->close();
    ASSERT_EQ(messages.size(), 1u);  // the exit question
    QApplication::processEvents();
  }
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("HomeSize"), QString()), QStringLiteral("75"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("Previous0"), QString()), net);

  core::ResetProgramSettings();
  core::RecentFiles() = {};
  core::StartupState() = {};
  mainwindow::ProgramStartup second;
  ASSERT_TRUE(core::Main(second));
  EXPECT_FLOAT_EQ(core::ProgramSettings().HomeSize, 75);
  EXPECT_EQ(core::ProgramSettings().AppId, appId);
  EXPECT_EQ(core::RecentFiles()[0], net);
  EXPECT_TRUE(second.mainWindow()->mnuFileMRU[0]->isVisible());
  second.mainWindow()->ExitGraceSeconds = 0;
  core::StartupState().StartupFinished = 0;
  delete second.mainWindow();
}

}  // namespace

// A child window without a layout (a picture window sizes itself) keeps its
// own size in the window area instead of shrinking to its title bar.
TEST_F(MainWindowTest, ChildWithoutLayoutKeepsItsSize) {
  OpenMainWindow m;
  m.w.resize(900, 700);
  QApplication::processEvents();
  auto* child = new QWidget;
  child->resize(370, 167);
  m.w.AddChild(child);
  QApplication::processEvents();
  EXPECT_EQ(child->size(), QSize(370, 167));
  ASSERT_EQ(m.w.Children().size(), 1u);
}
