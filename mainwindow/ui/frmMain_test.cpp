#include "mainwindow/ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QCheckBox>
#include <QDialog>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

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
#include "core/ui/bidi.h"
#include "core/ui/dialogs.h"
#include "core/ui/frmSplash.h"
#include "core/ui/translate.h"
#include "mainwindow/ports.h"
#include "mainwindow/ui/commands.h"
#include "mainwindow/ui/frmMenu.h"
#include "mainwindow/ui/programstartup.h"
#include "mainwindow/ui/programstartup.h"
#include "platform/starter.h"
#include "pictures/ports.h"
#include "terrain/mapfile.h"
#include "terrain/maphistory.h"
#include "terrain/terrainstate.h"
#include "testsupport/dialogworkarea.h"
#include "testsupport/labeltext.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/shownline.h"
#include "testsupport/testsupport.h"

namespace {

QString RealLibrary() { return testsupport::MakerLibraryPath(); }

using testsupport::MainWindowTest;
using testsupport::OpenMainWindow;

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

// Runs the program's own event loop with `during` called from it; returns
// the loop's status (it would be the process's).
int RunProgramLoop(const std::function<void()>& during) {
  QTimer::singleShot(0, qApp, during);
  return QApplication::exec();
}

// The system's request to end (SIGTERM: a logout, `kill`) ends the program
// without asking anybody, whatever it is doing: a job is stopped and ends
// through its own loop, a question waiting for an answer is left, the
// settings are saved as the close box saves them, and the program's loop
// ends with 128 + 15. Before, the request ended the process where it stood,
// the settings unsaved; made the close box, it waited on the exit question.
TEST_F(MainWindowTest, ATerminationRequestEndsUnaskedWithTheSettingsSaved) {
  enum class Doing { kIdle, kJob, kExitQuestion };
  for (const Doing doing : {Doing::kIdle, Doing::kJob, Doing::kExitQuestion}) {
    SCOPED_TRACE(int(doing));
    messages.clear();
    ASSERT_TRUE(testsupport::WriteWholeFile(Ini(), ""));
    OpenMainWindow m;
    m.w.UnaskedEndSeconds = 3600;  // the test process is not ended
    int offers = 0;
    mainwindow::MainWindowPorts().OfferProjectSave = [&] {
      ++offers;
      return false;
    };
    core::StartupState().StartupFinished = -1;
    mainwindow::EndOnTerminationRequest(m.w);
    bool jobSawTheStop = false;
    const core::MessageSink recorder = doing == Doing::kExitQuestion ? core::SetMessageSink(nullptr) : nullptr;
    const int status = RunProgramLoop([&] {
      switch (doing) {
        case Doing::kIdle: ::raise(SIGTERM); break;
        case Doing::kJob: {
          core::BeginJob(14);
          ::raise(SIGTERM);
          QElapsedTimer t;
          t.start();
          while (core::JobState() != 0 && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
          jobSawTheStop = core::JobState() == 0;
          core::EndJob();
          break;
        }
        case Doing::kExitQuestion:
          // The real message box, waiting for an answer nobody gives.
          core::BindMessageBox();
          QTimer::singleShot(300, [] { ::raise(SIGTERM); });
          m.w.close();
          break;
      }
    });
    if (recorder) core::SetMessageSink(recorder);
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_TRUE(doing != Doing::kJob || jobSawTheStop);
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(Setting("MainWidth"), QString::number(m.w.geometry().width() * 15));
    EXPECT_EQ(Setting("ActBut"), mainwindow::ToolbarString());
    core::StartupState().StartupFinished = 0;
  }
  mainwindow::MainWindowPorts().OfferProjectSave = nullptr;
}

// The session manager's request for the data before a logout: with leave to
// ask, the close box's save offer, whose cancel cancels the logout; without
// it, nothing is asked or saved; a running job is only stopped, and with
// leave to ask the logout is cancelled, as the close box cancels its close
// (it went on, and ended the program with the project neither offered nor
// saved). A logout
// that goes on ends the program, when the session then ends it (its quit
// event), without the exit question; a cancelled one leaves that quit as it
// was: the windows close as by the close box.
TEST_F(MainWindowTest, TheSessionManagersLogoutOffersTheSaveWhereItMayAsk) {
  struct Case {
    const char* what;
    bool interactionAllowed;
    bool jobRuns;
    bool userCancels;
    int offers;
    bool logoutCancelled;
  };
  for (const Case c : {Case{"may ask, the user saves or discards", true, false, false, 1, false},
                       Case{"may ask, the user cancels", true, false, true, 1, true},
                       Case{"may not ask", false, false, false, 0, false},
                       Case{"a job runs, may ask", true, true, false, 0, true},
                       Case{"a job runs, may not ask", false, true, false, 0, false}}) {
    SCOPED_TRACE(c.what);
    messages.clear();
    OpenMainWindow m;
    m.w.UnaskedEndSeconds = 3600;
    int offers = 0;
    mainwindow::MainWindowPorts().OfferProjectSave = [&] {
      ++offers;
      return c.userCancels;
    };
    core::StartupState().StartupFinished = -1;
    mainwindow::EndOnTerminationRequest(m.w);
    if (c.jobRuns) core::BeginJob(14);
    EXPECT_EQ(m.w.CommitSessionData(c.interactionAllowed), c.logoutCancelled);
    EXPECT_EQ(offers, c.offers);
    if (c.jobRuns) {
      EXPECT_EQ(core::JobState(), 0);
      core::EndJob();
    }
    EXPECT_TRUE(messages.empty());
    // The session manager ends the program.
    answer = core::vbNo;
    // The loop's end when the quit did not end it: a timer of this case only,
    // since left waiting after a quit that did, it would end the next test's
    // first loop (an exit with no loop running makes every later dialog's
    // exec return at once until the program loop runs again).
    QObject thisCase;
    const int status = RunProgramLoop([&] {
      QEvent quit(QEvent::Quit);
      QCoreApplication::sendEvent(qApp, &quit);
      // Unless the quit ended the program, it runs on.
      QTimer::singleShot(0, &thisCase, [] { QCoreApplication::exit(-1); });
    });
    answer = core::vbYes;
    if (c.logoutCancelled) {
      EXPECT_EQ(messages.size(), 1u) << "the close box asks as before";
      EXPECT_EQ(status, -1);
    } else {
      EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
      EXPECT_EQ(status, 0) << "the program runs on";
      EXPECT_EQ(offers, c.offers) << "the offer is not repeated";
      EXPECT_EQ(Setting("MainWidth"), QString::number(m.w.geometry().width() * 15));
    }
    core::StartupState().StartupFinished = 0;
    ASSERT_TRUE(testsupport::WriteWholeFile(Ini(), ""));
  }
  mainwindow::MainWindowPorts().OfferProjectSave = nullptr;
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

  // A child window that fails to unload (it refuses its close) does not stop
  // the exit. (It may not throw: an exception that crosses Qt's own frames,
  // here the close handling, skips their clean-up and leaks their state.)
  struct FailingChild : QWidget {
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
  };
  m.w.mdiArea->addSubWindow(new FailingChild)->show();
  core::StartupState().StartupFinished = -1;
  EXPECT_NO_THROW(m.w.close());
  EXPECT_FALSE(m.w.isVisible());
  EXPECT_FALSE(m.w.ExitCancelled);
  core::StartupState().StartupFinished = 0;
}

// A main window destroyed while shown closes itself in its base's destructor,
// which deactivates its child windows: by then its own listeners are gone,
// so none of them may be called.
TEST_F(MainWindowTest, DestroyedWhileShownItCallsNoActiveChildListener) {
  bool destroying = false;
  int callsBefore = 0, callsWhileDestroying = 0;
  {
    OpenMainWindow m;
    m.w.setEnabled(true);
    QApplication::setActiveWindow(&m.w);
    QApplication::processEvents();
    m.w.AddActiveChildListener([&](QWidget*) { ++(destroying ? callsWhileDestroying : callsBefore); });
    QMdiSubWindow* child = m.w.mdiArea->addSubWindow(new QWidget);
    child->show();
    m.w.mdiArea->setActiveSubWindow(child);
    ASSERT_GT(callsBefore, 0);
    destroying = true;
  }
  EXPECT_EQ(callsWhileDestroying, 0);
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

// A status text that names a file and a line in a Persian sentence (an
// objects file refused: "<path>: سطر 7: پهنای خط کمتر از 1") reads right to
// left with its path whole at its start: laid out from its first letter, the
// Latin path's, the line read left to right and the sentence's last number
// stood beside the path. The text held is the one set.
TEST_F(MainWindowTest, AStatusTextWithAPathReadsRightToLeftWithThePathWhole) {
  OpenMainWindow m;
  const QString path = QStringLiteral("/tmp/plans/objects.txt");
  const QString word = QStringLiteral("\u0633\u0637\u0631");                  // line
  const QString rest = QStringLiteral("\u067E\u0647\u0646\u0627\u06CC");  // width
  const QString text = path + QStringLiteral(": ") + word + QStringLiteral(" 7: ") + rest +
                       QStringLiteral(" \u062E\u0637 \u06A9\u0645\u062A\u0631 \u0627\u0632 1");
  core::SetStatusText(text);
  EXPECT_EQ(core::JobControl().StatusText, text);
  EXPECT_EQ(testsupport::ShownLabelText(m.w.Label2), text);
  const QString shown = m.w.Label2->text();
  for (const Qt::LayoutDirection direction : {Qt::LayoutDirectionAuto, Qt::RightToLeft}) {
    const testsupport::ShownLine line(shown, m.w.Label2->font(), direction);
    const qreal pathLeft = line.Left(shown.indexOf(path), path.size());
    // Right to left: the path, the word "line", its number, the width, the last number.
    EXPECT_GT(pathLeft, line.Left(word)) << direction;
    EXPECT_GT(line.Left(word), line.Left(QStringLiteral("7"))) << direction;
    EXPECT_GT(line.Left(QStringLiteral("7")), line.Left(rest)) << direction;
    EXPECT_GT(line.Left(rest), line.Left(shown.size() - 1)) << direction;
    // The path's slash at its start, left of its letters.
    EXPECT_LT(line.Left(shown.indexOf(path), 1), line.Left(QStringLiteral("tmp"))) << direction;
  }
}

TEST_F(MainWindowTest, JobLocksTheInterfaceAndStopEndsIt) {
  OpenMainWindow m;
  core::BeginJob(14);
  for (auto& [i, menu] : m.w.menu) EXPECT_FALSE(menu->menuAction()->isEnabled()) << i;
  EXPECT_TRUE(m.w.mnuStop->isEnabled());
  EXPECT_TRUE(m.w.Image1[63]->isVisibleTo(&m.w));
  EXPECT_FALSE(m.w.Image1[0]->isVisibleTo(&m.w));
  EXPECT_FALSE(m.w.Label4->isVisibleTo(&m.w));
  EXPECT_EQ(testsupport::ShownLabelText(m.w.Label2), core::JobStatusText(14));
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
  EXPECT_EQ(testsupport::ShownLabelText(m.w.Label2), core::StoppedByUserText());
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

// While a job runs the top menus are disabled; their items' shortcuts reach
// the items all the same and must not start a second command.
TEST_F(MainWindowTest, MenuItemsDoNothingWhileAJobRuns) {
  OpenMainWindow m;
  m.w.setEnabled(true);  // as start-up leaves it: a disabled window's menu items do nothing
  int runs = 0;
  m.w.RegisterCommand(QStringLiteral("mnuFileNet"), [&](int) { ++runs; });
  QAction* item = m.w.Item(QStringLiteral("mnuFileNet"));
  ASSERT_NE(item, nullptr);
  ASSERT_FALSE(item->shortcut().isEmpty());
  core::BeginJob(1);
  item->trigger();  // what a shortcut does
  EXPECT_EQ(runs, 0);
  core::JobState() = 0;
  core::EndJob();
  item->trigger();
  EXPECT_EQ(runs, 1);
}

// With a layout of another script alone (a Persian one), Ctrl and a letter
// key reach the window as Ctrl and that script's letter, which no item's key
// matched: the item whose key lies at that place runs (Ctrl+U at the U key,
// reported as ain at XKB key code 30). A Latin letter's key runs its item
// once, by the item's own key; keys that are no item's key run nothing.
TEST_F(MainWindowTest, MenuKeysWorkByTheirPlacesWithAPersianLayout) {
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.show();
  QApplication::setActiveWindow(&m.w);
  ASSERT_TRUE(m.w.isActiveWindow());
  std::vector<std::string> ran;
  for (const char* name : {"mnuFileUnit", "mnuFileNet", "mnuViewWorld"})
    m.w.RegisterCommand(QString::fromLatin1(name), [&ran, name](int) { ran.push_back(name); });
  struct Press {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 place;
    const char* ran;  // nullptr: nothing
  } presses[] = {
      {0x639, Qt::ControlModifier, 30, "mnuFileUnit"},   // ain at U
      {0x62F, Qt::ControlModifier, 57, "mnuFileNet"},    // dal at N
      {0x635, Qt::ControlModifier, 25, "mnuViewWorld"},  // sad at W
      {0x639, Qt::NoModifier, 30, nullptr},              // a letter typed
      {0x639, Qt::ControlModifier | Qt::ShiftModifier, 30, nullptr},  // no item's key
      {Qt::Key_U, Qt::ControlModifier, 30, "mnuFileUnit"},  // a Latin layout's: by its own key, once
      {0x636, Qt::ControlModifier, 24, nullptr},         // zad at Q: no item's key
  };
  for (const Press& p : presses) {
    ran.clear();
    QKeyEvent e(QEvent::KeyPress, p.key, p.modifiers, p.place, 0, 0, QString(QChar(p.key)));
    QApplication::sendEvent(&m.w, &e);
    if (p.ran) EXPECT_EQ(ran, std::vector<std::string>{p.ran}) << std::hex << p.key;
    else EXPECT_TRUE(ran.empty()) << std::hex << p.key;
  }
  // A text box with the focus keeps its editing keys (the paste item does not
  // run for Ctrl and the V key); its other Ctrl keys still run their items.
  m.w.RegisterCommand(QStringLiteral("mnuEditPasteNew"), [&ran](int) { ran.push_back("mnuEditPasteNew"); });
  m.w.Item(QStringLiteral("mnuEditPasteNew"))->setEnabled(true);
  QLineEdit box(&m.w);
  box.show();
  box.setFocus();
  ASSERT_EQ(QApplication::focusWidget(), &box);
  const Press inBox[] = {
      {0x631, Qt::ControlModifier, 55, nullptr},        // reh at V
      {0x639, Qt::ControlModifier, 30, "mnuFileUnit"},  // ain at U
  };
  for (const Press& p : inBox) {
    ran.clear();
    QKeyEvent e(QEvent::KeyPress, p.key, p.modifiers, p.place, 0, 0, QString(QChar(p.key)));
    QApplication::sendEvent(&box, &e);
    if (p.ran) EXPECT_EQ(ran, std::vector<std::string>{p.ran}) << std::hex << p.key;
    else EXPECT_TRUE(ran.empty()) << std::hex << p.key;
  }
}

// An array element registered on its own runs in place of the whole
// array's handler; the other elements still reach the array's.
TEST_F(MainWindowTest, AnArrayElementsOwnHandlerRunsFirst) {
  OpenMainWindow m;
  m.w.setEnabled(true);
  std::vector<std::string> ran;
  m.w.RegisterCommand(QStringLiteral("mnuCov"), [&](int i) { ran.push_back("array " + std::to_string(i)); });
  m.w.RegisterCommand(QStringLiteral("mnuCov(2)"), [&](int i) { ran.push_back("element " + std::to_string(i)); });
  m.w.Item(QStringLiteral("mnuCov(2)"))->trigger();
  m.w.Item(QStringLiteral("mnuCov(1)"))->trigger();
  EXPECT_EQ(ran, (std::vector<std::string>{"element 2", "array 1"}));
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
  EXPECT_EQ(m.w.windowTitle(), QStringLiteral("../default.net - Zavrel"));
}

// The Window menu lists each window by its title, an '&' of a file name
// included (a single one would be the menu's access-key mark and vanish).
TEST_F(MainWindowTest, WindowMenuShowsTitlesWithAnAmpersand) {
  OpenMainWindow m;
  QMdiSubWindow* frame = m.w.mdiArea->addSubWindow(new QWidget);
  frame->setWindowTitle(QStringLiteral("../R&D.jpg"));
  frame->show();
  Q_EMIT m.w.menu[6]->aboutToShow();
  QStringList listed;
  for (QAction* a : m.w.menu[6]->actions())
    if (a->property("zvWindowList").toBool() && !a->isSeparator()) listed << a->text();
  EXPECT_EQ(listed, QStringList{QStringLiteral("&1 ../R&&D.jpg")});
}

// A picture window whose title is a path with Persian letters in it
// ("../تصویر1.bmp") is listed as its title bar shows it, the path left to
// right whole; read right to left from its first letter, its "../" went to
// the far end of the entry ("1.bmpتصویر/..").
TEST_F(MainWindowTest, WindowMenuShowsPathTitlesLeftToRight) {
  OpenMainWindow m;
  const QString path = QStringLiteral("../") + QString::fromUtf8("تصویر") + QStringLiteral("1.bmp");
  QMdiSubWindow* frame = m.w.mdiArea->addSubWindow(new QWidget);
  frame->setWindowTitle(path);
  frame->show();
  Q_EMIT m.w.menu[6]->aboutToShow();
  QStringList listed;
  for (QAction* a : m.w.menu[6]->actions())
    if (a->property("zvWindowList").toBool() && !a->isSeparator()) listed << a->text();
  ASSERT_EQ(listed.size(), 1);
  QStyle* style = core::NewItemDisplayStyle();
  auto grab = [](const QString& entry, QStyle* with) {
    QMenu menu;
    if (with) menu.setStyle(with);
    menu.setLayoutDirection(Qt::RightToLeft);
    menu.addAction(entry);
    menu.resize(menu.sizeHint());
    return menu.grab().toImage();
  };
  const QImage shown = grab(listed[0], style);
  EXPECT_EQ(shown, grab(QStringLiteral("&1 ") + core::LeftToRightIsolate(path), style));
  EXPECT_NE(shown, grab(QStringLiteral("&1 ") + path, nullptr).convertToFormat(shown.format()));
  delete style;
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
    EXPECT_EQ(testsupport::ShownLabelText(l), longText);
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

// Texts from outside sources (an APRS station's comment, a datagram's unit
// name, a file name) are shown as they are: one that looks like markup is
// not laid out as a web page (a heading taller than the status line, its
// tags gone, an image fetched by its name).
TEST_F(MainWindowTest, StatusTextsThatLookLikeMarkupAreShownAsGiven) {
  OpenMainWindow m;
  core::SetStatusText(QStringLiteral("[DL1ABC] QRV"));
  const int lineHeight = m.w.Label2->sizeHint().height();
  const QString comment = QStringLiteral("[DL1ABC] <h1>QRV</h1> <img src=\"x.png\">");
  core::SetStatusText(comment);
  EXPECT_EQ(m.w.Label2->sizeHint().height(), lineHeight);
  EXPECT_GE(m.w.Label2->sizeHint().width(), m.w.Label2->fontMetrics().horizontalAdvance(comment));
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

// The place is kept from the window's inner rectangle: a top of 0 (a
// settings file from another machine, a window pushed up past the screen)
// opened the window with its title bar above the screen, where it could not
// be taken to move it nor its buttons reached; it opens maximised instead.
// A top that leaves the title bar on the screen keeps its place.
TEST_F(MainWindowTest, APlaceWithItsTitleBarOffTheScreenOpensMaximised) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    int topPixels;
    int childState;
  } cases[] = {{0, 2}, {5, 2}, {40, 0}};
  for (const auto& c : cases) {
    const int place[4] = {work.x() + 30, work.y() + c.topPixels, 400, 300};
    const char* keys[4] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
    for (int i = 0; i < 4; ++i) core::SaveSettingValue(QString::fromLatin1(keys[i]), QString::number(place[i] * 15));
    OpenMainWindow m;
    EXPECT_EQ(m.w.ChildState, c.childState) << "top " << c.topPixels;
    if (c.childState == 0) {
      EXPECT_EQ(m.w.geometry(), QRect(place[0], place[1], place[2], place[3]));
    }
  }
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

TEST_F(MainWindowTest, TicksGoOnInAWindowOpenedInsideATick) {
  // A modal window opened by a command that a tick's event pump took (here
  // inside the GPS task) still gets the ticks: the datagrams are drained
  // while it is open.
  OpenMainWindow m;
  bool opened = false, open = false;
  int drainsWhileOpen = 0;
  m.w.Timer1Services.ProcessGpsInput = [&] {
    if (!opened) {
      opened = true;
      QDialog d;
      QTimer::singleShot(400, &d, &QDialog::accept);
      open = true;
      d.exec();
      open = false;
    }
    return false;
  };
  m.w.Timer1Services.ProcessMulticastInput = [&] {
    if (open) ++drainsWhileOpen;
    return false;
  };
  m.w.Timer1->start(20);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 5000 && (!opened || open)) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  m.w.Timer1->stop();
  EXPECT_TRUE(opened);
  EXPECT_FALSE(open);
  EXPECT_GE(drainsWhileOpen, 3);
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

// The place is judged on the main screen where it lies among the screens: a
// main screen right of another monitor (at 1366, 0) or below it (at 0, 768)
// had every place on it refused, measured from 0, 0, and the window opened
// maximised at every start.
TEST(WindowPlace, UsablePlaces) {
  const QRect atOrigin(0, 0, 19200, 12000);
  const QRect right(1366 * 15, 0, 1366 * 15, 768 * 15), below(0, 768 * 15, 1366 * 15, 768 * 15);
  struct Case {
    mainwindow::WindowPlace p;
    QRect screen;
    bool usable;
  } cases[] = {
      {{1000, 1000, 6500, 6500}, atOrigin, true},
      {{0, 0, 0, 0}, atOrigin, false},            // saved while maximised
      {{-15, 100, 6000, 6000}, atOrigin, false},
      {{100, 20000, 6000, 6000}, atOrigin, false},  // a top below the screen would open out of sight
      {{100, 11985, 6000, 6000}, atOrigin, true},
      {{100, 100, 6000, 12000}, atOrigin, false},  // a height equal to the screen's is refused
      {{19200, 100, 6000, 6000}, atOrigin, false},
      {{1500 * 15, 300, 6000, 6000}, right, true},
      {{1366 * 15, 0, 6000, 6000}, right, true},
      {{100 * 15, 300, 6000, 6000}, right, false},       // on the monitor left of it
      {{2732 * 15, 300, 6000, 6000}, right, false},      // past its right edge
      {{1500 * 15, 300, 6000, 768 * 15}, right, false},  // as high as the screen
      {{100 * 15, 800 * 15, 6000, 6000}, below, true},
      {{100 * 15, 300, 6000, 6000}, below, false},        // on the monitor above it
      {{100 * 15, 1536 * 15, 6000, 6000}, below, false},  // below its bottom
  };
  for (const Case& c : cases)
    EXPECT_EQ(mainwindow::IsUsablePlace(c.p, c.screen), c.usable)
        << c.p.left << "," << c.p.top << " " << c.p.height << " on a screen at " << c.screen.x() << "," << c.screen.y();
}

TEST(WindowPlace, FirstStartIsCentredAndSized) {
  // 1920 x 1200 available pixels from (0, 30): 85 % capped at 1400 x 900.
  const mainwindow::WindowPlace p = mainwindow::FirstStartPlace(0, 450, 28800, 18000);
  EXPECT_EQ(p.width, 1400 * 15);
  EXPECT_EQ(p.height, 900 * 15);
  EXPECT_EQ(p.left, (28800 - 21000) / 2);
  EXPECT_EQ(p.top, 450 + (18000 - 13500) / 2);
  const mainwindow::WindowPlace small = mainwindow::FirstStartPlace(0, 0, 12000, 9000);
  EXPECT_EQ(small.width, 10200);
  EXPECT_EQ(small.height, 7650);
}

// The first picture window at start-up shows its whole picture where the
// work area has room (the demo's 500 x 500 map once opened in a 370 x 167
// window), is bounded by the work area, and moves inside it.
TEST(WindowPlace, FirstPictureShowsItsWholePictureInsideTheWorkArea) {
  const QSize frame(8, 30);  // borders and title bar
  const struct {
    QRect window;
    QSize picture, area;
    QRect place;
  } cases[] = {
      {{0, 0, 370, 167}, {500, 500}, {1200, 800}, {0, 0, 508, 530}},
      {{40, 20, 370, 167}, {500, 500}, {1200, 800}, {40, 20, 508, 530}},
      {{900, 500, 370, 167}, {500, 500}, {1200, 800}, {692, 270, 508, 530}},  // moved in
      {{0, 0, 370, 167}, {500, 500}, {400, 300}, {0, 0, 400, 300}},         // the whole area, with scroll bars
      {{30, 30, 370, 167}, {2000, 100}, {1200, 800}, {0, 30, 1200, 130}},
      {{30, 30, 370, 167}, {0, 0}, {1200, 800}, {30, 30, 370, 167}},        // no picture
  };
  for (const auto& c : cases)
    EXPECT_EQ(mainwindow::FirstPictureWindowPlace(c.window, frame, c.picture, c.area), c.place) << c.place.x();
}

// The off-screen run's picture of a window on a disk that fills up: not
// said saved, the failure named, no cut file left (the image writer took a
// cut file for saved); with room, a whole PNG.
TEST(OffscreenPicture, APictureCutByAFullDiskIsNotSaidSaved) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QLabel window(QStringLiteral("Zavrel"));
  window.resize(300, 200);
  const QString path = dir.filePath(QStringLiteral("zvwirn-main.png"));
  QString error;
  {
    const testsupport::FileSizeLimit full(64);
    EXPECT_FALSE(mainwindow::SaveWidgetPicture(window, path, &error));
  }
  EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
  ASSERT_TRUE(mainwindow::SaveWidgetPicture(window, path, &error)) << error.toStdString();
  EXPECT_EQ(QImage(path).size(), QSize(300, 200));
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

// The start-up's last step raises the main window. A floating tool window
// it owns (the elevation grid window, shown while the project opened) is
// raised after it, so it stays above its owner where no window manager keeps
// it there: the grid window stood under the main window, only the part past
// the main window's right edge in sight.
TEST_F(MainWindowTest, TheToolWindowsShownDuringStartUpStayAboveTheMainWindow) {
  QWidget* tool = nullptr;
  QWidget* hidden = nullptr;
  mainwindow::ProgramStartup startup([&](mainwindow::frmMain& w) {
    tool = new QWidget(&w, Qt::Tool);
    hidden = new QWidget(&w, Qt::Tool);
  });
  startup.CreateAndShowMainWindow();
  mainwindow::frmMain* w = startup.mainWindow();
  ASSERT_NE(w, nullptr);
  tool->show();
  // Each window raised, in order.
  struct RaiseRecorder : QObject {
    std::vector<QObject*> raised;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::ZOrderChange) raised.push_back(o);
      return false;
    }
  } record;
  for (QObject* o : {static_cast<QObject*>(w), static_cast<QObject*>(tool), static_cast<QObject*>(hidden)})
    o->installEventFilter(&record);
  startup.FocusMainWindow();
  EXPECT_EQ(record.raised, (std::vector<QObject*>{w, tool}));
  w->ExitGraceSeconds = 0;
  delete w;
}

}  // namespace

namespace {

// A child window without a layout, as a picture window is, of the given
// size, added to the main window's area.
QWidget* AddChildOfSize(mainwindow::frmMain& w, QSize size) {
  auto* child = new QWidget;
  child->resize(size);
  w.AddChild(child);
  return child;
}

}  // namespace

// A child window without a layout (a picture window sizes itself) keeps its
// own size in the window area instead of shrinking to its title bar.
TEST_F(MainWindowTest, ChildWithoutLayoutKeepsItsSize) {
  OpenMainWindow m;
  m.w.resize(900, 700);
  QApplication::processEvents();
  QWidget* child = AddChildOfSize(m.w, QSize(370, 167));
  QApplication::processEvents();
  EXPECT_EQ(child->size(), QSize(370, 167));
  ASSERT_EQ(m.w.Children().size(), 1u);
  // The right-to-left window area keeps the grown window inside it.
  ASSERT_TRUE(m.w.layoutDirection() == Qt::RightToLeft);
  QWidget* frame = child->parentWidget();
  QWidget* area = frame->parentWidget();
  EXPECT_LE(frame->geometry().right(), area->width() - 1);
  EXPECT_GE(frame->geometry().left(), 0);
}

// Each new child goes where the window area places it; one that would reach
// past the area's left side (the area places right to left) is kept inside.
TEST_F(MainWindowTest, NewChildrenStayInsideTheArea) {
  OpenMainWindow m;
  m.w.resize(1161, 652);
  QApplication::processEvents();
  for (const QSize size : {QSize(500, 500), QSize(370, 167), QSize(370, 167), QSize(370, 167)}) {
    QWidget* child = AddChildOfSize(m.w, size);
    QApplication::processEvents();
    QWidget* frame = child->parentWidget();
    const QRect area = m.w.mdiArea->viewport()->rect();
    SCOPED_TRACE(m.w.Children().size());
    EXPECT_GE(frame->geometry().left(), area.left());
    EXPECT_LE(frame->geometry().right(), area.right());
  }
}

// A main window made smaller than where its children stand (the map window
// at the right of a 1161-pixel area, the main window then brought to 480 x
// 360) left them wholly outside the area, which has no scroll bars: out of
// sight and out of reach. A child the area no longer holds is moved in at
// its own size; one larger than the area keeps its title bar and top-left
// corner in it. A maximised child still fills the area, and a child that
// fits stays where it is.
TEST_F(MainWindowTest, ChildrenOutsideAShrunkAreaAreMovedIntoIt) {
  OpenMainWindow m;
  m.w.resize(1161, 652);
  QApplication::processEvents();
  QWidget* big = AddChildOfSize(m.w, QSize(500, 500));
  QWidget* small = AddChildOfSize(m.w, QSize(120, 80));
  QApplication::processEvents();
  QWidget* bigFrame = big->parentWidget();
  QWidget* smallFrame = small->parentWidget();
  smallFrame->move(10, 10);
  QApplication::processEvents();
  const QSize bigSize = bigFrame->size();
  for (const QSize size : {QSize(480, 360), QSize(800, 600), QSize(300, 250)}) {
    m.w.resize(size);
    QApplication::processEvents();
    SCOPED_TRACE(size.width());
    const QRect area = m.w.mdiArea->viewport()->rect();
    EXPECT_EQ(bigFrame->size(), bigSize) << "moved, not made smaller";
    const QRect g = bigFrame->geometry();
    if (g.width() <= area.width() && g.height() <= area.height()) {
      EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " in " << area.width() << "x" << area.height();
    } else {
      const int title = bigFrame->style()->pixelMetric(QStyle::PM_TitleBarHeight);
      EXPECT_TRUE(area.contains(QRect(g.topLeft(), QSize(std::min(g.width(), area.width()), title))))
          << g.x() << "," << g.y() << " in " << area.width() << "x" << area.height();
    }
    EXPECT_EQ(smallFrame->pos(), QPoint(10, 10)) << "a child the area holds stays where it is";
  }
  // A child the user left partly beyond the right edge, its title bar in
  // reach, stays where it is when the area shrinks again.
  m.w.resize(1161, 652);
  QApplication::processEvents();
  const QRect wide = m.w.mdiArea->viewport()->rect();
  smallFrame->move(wide.right() - 100, 40);
  QApplication::processEvents();
  const QPoint parked = smallFrame->pos();
  m.w.resize(1140, 600);
  QApplication::processEvents();
  const QRect narrower = m.w.mdiArea->viewport()->rect();
  ASSERT_GT(parked.x() + smallFrame->width(), narrower.right() + 1) << "partly outside";
  ASSERT_GE(narrower.right() - parked.x(), 60) << "its title bar in reach";
  EXPECT_EQ(smallFrame->pos(), parked) << "a child partly outside with its title bar in reach";
  auto* frame = qobject_cast<QMdiSubWindow*>(bigFrame);
  ASSERT_TRUE(frame);
  frame->showMaximized();
  QApplication::processEvents();
  EXPECT_EQ(frame->geometry(), m.w.mdiArea->viewport()->rect());
}

// A child window minimised stays the active one, its frame holding the
// keyboard, and the frame let every key pass it by: a picture window so
// minimised took no key, so Ctrl+1 or PageDown brought no other picture
// forward and Space or S did not pause or slow a job. Its keys go to its
// window, as when it is shown; a child shown takes its own as before.
TEST_F(MainWindowTest, AMinimisedChildTakesTheKeysOfItsWindow) {
  struct KeyChild : QWidget {
    std::vector<int> keys;
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
  };
  OpenMainWindow m;
  m.w.setEnabled(true);  // as after start-up
  m.w.resize(900, 700);
  QApplication::processEvents();
  auto* first = new KeyChild;
  first->resize(300, 200);
  first->setFocusPolicy(Qt::StrongFocus);
  m.w.AddChild(first);
  auto* second = new KeyChild;
  second->resize(300, 200);
  second->setFocusPolicy(Qt::StrongFocus);
  m.w.AddChild(second);
  QApplication::processEvents();
  auto* frame = qobject_cast<QMdiSubWindow*>(second->parentWidget());
  ASSERT_TRUE(frame);
  m.w.activateWindow();
  m.w.mdiArea->setActiveSubWindow(frame);
  second->setFocus();
  QApplication::processEvents();
  frame->showMinimized();
  QApplication::processEvents();
  ASSERT_EQ(m.w.mdiArea->activeSubWindow(), frame);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_EQ(focus, frame);
  const std::pair<int, Qt::KeyboardModifiers> pressed[] = {
      {Qt::Key_1, Qt::ControlModifier}, {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}};
  for (const auto& [key, modifiers] : pressed) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(focus, &press);
  }
  EXPECT_EQ(second->keys, (std::vector<int>{Qt::Key_1, Qt::Key_PageDown, Qt::Key_Space}));
  EXPECT_TRUE(first->keys.empty());
  // Shown again, the window takes its keys itself, once each.
  frame->showNormal();
  second->setFocus();
  QApplication::processEvents();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier);
  QApplication::sendEvent(QApplication::focusWidget(), &press);
  EXPECT_EQ(second->keys.size(), 4u);
}

TEST_F(MainWindowTest, CascadeGivesEveryWindowOneUsableSizeAndLeavesMinimisedOnes) {
  // Children without layouts (as every picture window is): the area's own
  // cascade sized them to their empty size hints, a bare title bar each.
  OpenMainWindow m;
  m.w.resize(900, 700);
  QApplication::processEvents();
  for (const QSize size : {QSize(300, 200), QSize(12, 8), QSize(2000, 2000), QSize(250, 150)})
    AddChildOfSize(m.w, size);
  QApplication::processEvents();
  const QList<QMdiSubWindow*> frames = m.w.mdiArea->subWindowList();
  ASSERT_EQ(frames.size(), 4);
  frames[0]->showMaximized();
  frames[3]->showMinimized();
  QApplication::processEvents();
  m.w.mnuWindowCascade_Click();
  QApplication::processEvents();
  const QRect area = m.w.mdiArea->viewport()->rect();
  EXPECT_FALSE(frames[0]->isMaximized());
  EXPECT_TRUE(frames[3]->isMinimized());
  // One size, each window a step lower than the one before, all inside the
  // area, the first at its right edge (right to left).
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i]->size(), frames[0]->size());
    EXPECT_GE(frames[i]->height(), area.height() / 2);
    EXPECT_TRUE(area.contains(frames[i]->geometry()));
    if (i > 0) {
      EXPECT_GT(frames[i]->y(), frames[i - 1]->y());
    }
  }
  EXPECT_EQ(frames[0]->geometry().right(), area.right());
}

// Both tiles share the area among the windows that are not minimised; a
// minimised window stays an icon, as the cascade leaves it.
TEST_F(MainWindowTest, TilesLeaveMinimisedWindowsAsIcons) {
  struct Case {
    const char* name;
    void (mainwindow::frmMain::*tile)();
  } cases[] = {{"horizontal", &mainwindow::frmMain::mnuWindowTileHorizontal_Click},
               {"vertical", &mainwindow::frmMain::mnuWindowTileVertical_Click}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenMainWindow m;
    m.w.resize(900, 700);
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i) AddChildOfSize(m.w, QSize(300, 200));
    QApplication::processEvents();
    const QList<QMdiSubWindow*> frames = m.w.mdiArea->subWindowList();
    ASSERT_EQ(frames.size(), 3);
    frames[1]->showMinimized();
    QApplication::processEvents();
    (m.w.*c.tile)();
    QApplication::processEvents();
    EXPECT_TRUE(frames[1]->isMinimized());
    // The two others take the whole area between them.
    const QRect area = m.w.mdiArea->viewport()->rect();
    const QRect a = frames[0]->geometry(), b = frames[2]->geometry();
    EXPECT_FALSE(a.intersects(b));
    EXPECT_TRUE(area.contains(a) && area.contains(b));
    EXPECT_GE(a.width() * a.height() + b.width() * b.height(), area.width() * area.height() * 9 / 10);
  }
}

// Arrange icons lines the minimised windows up along the area's foot, in as
// many rows as they need: none is left past the area's edge, out of reach.
TEST_F(MainWindowTest, ArrangedIconsStayInsideTheArea) {
  OpenMainWindow m;
  m.w.resize(700, 600);
  QApplication::processEvents();
  for (int i = 0; i < 12; ++i) AddChildOfSize(m.w, QSize(300, 200));
  QApplication::processEvents();
  const QList<QMdiSubWindow*> frames = m.w.mdiArea->subWindowList();
  for (QMdiSubWindow* f : frames) f->showMinimized();
  QApplication::processEvents();
  m.w.mnuWindowArrangeIcons_Click();
  QApplication::processEvents();
  const QRect area = m.w.mdiArea->viewport()->rect();
  for (int i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(frames[i]->isMinimized());
    EXPECT_TRUE(area.contains(frames[i]->geometry())) << frames[i]->geometry().x() << "," << frames[i]->geometry().y();
    for (int j = 0; j < i; ++j) {
      EXPECT_FALSE(frames[i]->geometry().intersects(frames[j]->geometry())) << j;
    }
  }
}

// A picture window's own window menu (restore, move, close, ...) brings key
// bindings of the platform's; where one is also a main menu item's key (the
// close key Ctrl+W of this platform is the world map's), neither would run.
// The main menu keeps its keys.
TEST_F(MainWindowTest, PictureWindowMenusLeaveTheMainMenuKeys) {
  OpenMainWindow m;
  QList<QKeySequence> mainKeys;
  std::vector<QMenu*> menus;
  for (QAction* top : m.w.menuBar()->actions())
    if (top->menu()) menus.push_back(top->menu());
  for (size_t i = 0; i < menus.size(); ++i)
    for (QAction* a : menus[i]->actions()) {
      if (a->menu()) menus.push_back(a->menu());
      for (const QKeySequence& k : a->shortcuts())
        if (!k.isEmpty()) mainKeys << k;
    }
  ASSERT_TRUE(mainKeys.contains(QKeySequence(QStringLiteral("Ctrl+W"))));
  QWidget* child = AddChildOfSize(m.w, QSize(300, 200));
  QApplication::processEvents();
  auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->systemMenu(), nullptr);
  QList<QAction*> own = frame->systemMenu()->actions();
  own += frame->actions();
  bool closeKept = false;
  for (QAction* a : own)
    for (const QKeySequence& k : a->shortcuts()) {
      SCOPED_TRACE(a->text().toStdString() + " " + k.toString().toStdString());
      EXPECT_FALSE(mainKeys.contains(k));
      if (k == QKeySequence(QStringLiteral("Ctrl+F4"))) closeKept = true;
    }
  // The window still closes from the keyboard by the multi-document key.
  EXPECT_TRUE(closeKept);
  EXPECT_EQ(m.w.Item(QStringLiteral("mnuViewWorld"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
}

namespace {

// A recorder of the commands the toolbar runs.
struct CommandLog {
  std::vector<std::pair<QString, int>> runs;
  void Register(mainwindow::frmMain& w, const char* name) {
    w.RegisterCommand(QString::fromLatin1(name), [this, name](int index) { runs.push_back({QString::fromLatin1(name), index}); });
  }
};

}  // namespace

TEST_F(MainWindowTest, ToolbarPressMoveOffAndRelease) {
  OpenMainWindow m;
  CommandLog log;
  log.Register(m.w, "mnuFileOpenNet");  // button 1
  log.Register(m.w, "mnuFileNewNet");   // button 0
  const int L = m.w.ButtonHomeLeft[1], T = m.w.ButtonHomeTop[1];
  ASSERT_EQ(L, 27);
  ASSERT_EQ(T, 5);
  // Press: the sunken frame, the image one pixel right and down.
  m.w.Image1_MouseDown(1, 1);
  EXPECT_EQ(m.w.HoverButton, 1);
  EXPECT_TRUE(m.w.Line2[0]->isVisibleTo(&m.w));
  EXPECT_EQ(m.w.Line2[0]->x(), L + 16 + 3);  // the highlight on the right edge
  EXPECT_EQ(m.w.Image1[1]->pos(), QPoint(L + 1, T + 1));
  // Moved off and released away: nothing runs, the frame goes, the image is home.
  m.w.Image1_MouseMove(1, 1, 30, 5);
  EXPECT_EQ(m.w.HoverButton, -1);
  m.w.Image1_MouseUp(1, 1, 30, 5);
  EXPECT_TRUE(log.runs.empty());
  EXPECT_FALSE(m.w.Line2[0]->isVisibleTo(&m.w));
  EXPECT_EQ(m.w.Image1[1]->pos(), QPoint(L, T));
  // Off and back on: the command runs once, after the floating windows closed.
  m.w.Image1_MouseDown(1, 1);
  m.w.Image1_MouseMove(1, 1, 40, 40);
  m.w.Image1_MouseMove(1, 1, 17, 17);  // the margin still counts as on the button
  EXPECT_EQ(m.w.HoverButton, 1);
  m.w.Image1_MouseUp(1, 1, 17, 17);
  ASSERT_EQ(log.runs.size(), 1u);
  EXPECT_EQ(log.runs[0].first, QStringLiteral("mnuFileOpenNet"));
  EXPECT_EQ(m.w.HoverButton, -1);
  // Hovering draws the raised frame: the highlight on the left edge.
  m.w.Image1_MouseMove(0, 0, 3, 3);
  EXPECT_EQ(m.w.Line2[0]->x(), m.w.ButtonHomeLeft[0] - 3);
  EXPECT_EQ(m.w.HoverButtonState, 0);
  // A right-click on a button image runs its command.
  log.runs.clear();
  m.w.Image1_MouseDown(0, 2);
  m.w.Image1_MouseUp(0, 2, 0, 0);
  ASSERT_EQ(log.runs.size(), 1u);
  EXPECT_EQ(log.runs[0].first, QStringLiteral("mnuFileNewNet"));
}

TEST_F(MainWindowTest, StripClicksHitTheMarginsAndNeverAHiddenButton) {
  OpenMainWindow m;
  CommandLog log;
  log.Register(m.w, "mnuFileNewNet");   // button 0 at x = 4
  log.Register(m.w, "mnuFileOpenNet");  // button 1 at x = 27
  log.Register(m.w, "mnuFileSaveNet");  // button 3: off by default
  // One pixel left of button 1's image, inside its home rectangle.
  m.w.Picture1_MouseDown(1, 26, 10);
  EXPECT_EQ(m.w.HoverButton, 1);
  m.w.Picture1_MouseUp(1, 26, 10);
  ASSERT_EQ(log.runs.size(), 1u);
  EXPECT_EQ(log.runs[0].first, QStringLiteral("mnuFileOpenNet"));
  // The gap between rows of the strip and its far end hit nothing.
  log.runs.clear();
  m.w.Picture1_MouseDown(1, 4, 25);
  m.w.Picture1_MouseUp(1, 4, 25);
  m.w.Picture1_MouseUp(1, 1500, 10);
  EXPECT_TRUE(log.runs.empty());
  // A hidden button is never hit, even where its old home was.
  mainwindow::ToolbarVisibility()[1] = 0;
  m.w.MDIForm_Resize();
  m.w.Picture1_MouseUp(1, 35, 10);
  for (const auto& r : log.runs) EXPECT_NE(r.first, QStringLiteral("mnuFileOpenNet"));
  mainwindow::SetToolbarVisibility(QString());
}

TEST_F(MainWindowTest, StopDuringAJobAndNoEditorFromTheStrip) {
  OpenMainWindow m;
  core::BeginJob(1);
  m.w.MDIForm_Resize();
  const int stopX = m.w.ButtonHomeLeft[63], stopY = m.w.ButtonHomeTop[63];
  // A right press on the strip while a job runs opens no editor (it would wait here).
  m.w.Picture1_MouseDown(2, 1500, 10);
  EXPECT_EQ(core::JobState(), 1);
  m.w.Picture1_MouseDown(1, stopX + 2, stopY + 2);
  m.w.Picture1_MouseUp(1, stopX + 2, stopY + 2);
  EXPECT_EQ(core::JobState(), 0);
  core::EndJob();
}

TEST_F(MainWindowTest, ToolbarEditorListsEveryButtonAndAppliesTicksOnEscape) {
  OpenMainWindow m;
  int lines = 0;
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* editor = m.w.findChild<mainwindow::frmMenu*>(QStringLiteral("frmMenu"));
    ASSERT_NE(editor, nullptr);
    ran = true;
    lines = int(editor->Check1.size());
    EXPECT_EQ(editor->Image1.size(), 63u);
    EXPECT_EQ(editor->Check1[0]->text(), m.w.Image1[0]->toolTip());
    EXPECT_TRUE(editor->Check1[0]->isChecked());
    EXPECT_FALSE(editor->Check1[3]->isChecked());
    EXPECT_EQ(editor->Check1[16]->palette().color(QPalette::Window), QColor(255, 255, 200));
    for (QCheckBox* c : editor->Check1) c->setChecked(false);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(editor, &esc);
  });
  m.w.Picture1_MouseDown(2, 1500, 10);  // a right press on the strip
  EXPECT_TRUE(ran);
  EXPECT_EQ(lines, 64);
  EXPECT_EQ(mainwindow::ToolbarString(), QString(64, QLatin1Char('0')));
  for (int k = 0; k < 63; ++k) EXPECT_FALSE(m.w.Image1[size_t(k)]->isVisibleTo(&m.w)) << k;
  EXPECT_FALSE(m.w.Label4->isVisibleTo(&m.w));
  EXPECT_EQ(m.w.ButtonHomeLeft[63], 60);  // only the Stop slot after the separators
  EXPECT_EQ(m.w.Picture1->height(), 26);
  mainwindow::SetToolbarVisibility(QString());
}

// The toolbar editor's four columns are 1,004 pixels wide: on 1,366 x 768
// at a scale of 1.5 (910 x 512) the column of the first buttons stood past
// the screen's edge, their boxes out of the mouse's reach. Its lines scroll
// inside the work area, each box in reach.
TEST_F(MainWindowTest, ToolbarEditorKeepsEveryBoxInReachOnANarrowScreen) {
  OpenMainWindow m;
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 910, 512));
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* editor = m.w.findChild<mainwindow::frmMenu*>(QStringLiteral("frmMenu"));
    ASSERT_NE(editor, nullptr);
    ran = true;
    // Where the lines scroll, the bar is taken to either end, as the mouse
    // drags it; each box lies wholly in sight at one of them.
    auto* scroll = editor->findChild<QScrollArea*>(QStringLiteral("ScrollWithin"));
    QScrollBar* bar = scroll ? scroll->horizontalScrollBar() : nullptr;
    const QList<int> ends = bar ? QList<int>{bar->minimum(), bar->maximum()} : QList<int>{0};
    for (QCheckBox* box : editor->Check1) {
      bool inReach = false;
      for (const int end : ends) {
        if (bar) bar->setValue(end);
        const QRect onScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
        const QWidget* sight = scroll ? scroll->viewport() : editor;
        const QRect inSight(sight->mapToGlobal(QPoint(0, 0)), sight->size());
        inReach = inReach || (screen.Work().contains(onScreen) && inSight.contains(onScreen));
      }
      EXPECT_TRUE(inReach) << box->objectName().toStdString() << " in a dialog of " << editor->width()
                           << " on a work area of " << screen.Work().width();
    }
    editor->reject();
  });
  m.w.ShowToolbarEditor();
  EXPECT_TRUE(ran);
}

TEST_F(MainWindowTest, ButtonsHaveDrawnPicturesAndStoredTooltips) {
  OpenMainWindow m;
  for (int k = 0; k < 64; ++k) {
    const QPixmap p = m.w.Image1[size_t(k)]->pixmap();
    EXPECT_EQ(p.size(), QSize(16, 16)) << k;
    EXPECT_FALSE(m.w.Image1[size_t(k)]->toolTip().isEmpty()) << k;
    EXPECT_FALSE(m.w.Image1[size_t(k)]->toolTip().startsWith(QLatin1String("$!"))) << k;
  }
  EXPECT_EQ(m.w.Image1[16]->toolTip(), core::ResolveText("06A9067E06CC"));  // copy
  EXPECT_FALSE(m.w.smallzv->pixmap().isNull());
  EXPECT_FALSE(m.w.windowIcon().isNull());
  // The map-history items and faces start inactive and follow the map
  // history: one map enables the items with nowhere to step yet, a second
  // makes the previous map's button active.
  terrain::ResetMapHistory();
  const QImage inactive = m.w.Image1[9]->pixmap().toImage();
  const QImage nextInactive = m.w.Image1[10]->pixmap().toImage();
  terrain::UpdateMapHistory(0);
  EXPECT_TRUE(m.w.Item(QStringLiteral("mnuFileMapPrev"))->isEnabled());
  EXPECT_TRUE(m.w.Item(QStringLiteral("mnuFileMapNext"))->isEnabled());
  EXPECT_EQ(m.w.Image1[9]->pixmap().toImage(), inactive);
  terrain::UpdateMapHistory(0);
  EXPECT_NE(m.w.Image1[9]->pixmap().toImage(), inactive);
  EXPECT_EQ(m.w.Image1[10]->pixmap().toImage(), nextInactive);
  terrain::ResetMapHistory();
}

TEST_F(MainWindowTest, SizeGripLampLabelsAndCursorLabels) {
  OpenMainWindow m;
  m.w.showNormal();
  m.w.resize(800, 600);
  m.w.MDIForm_Resize();
  EXPECT_TRUE(m.w.Picture3[3]->isVisibleTo(&m.w));
  EXPECT_EQ(m.w.Picture3[3]->x(), 800 - 16 - 9);
  m.w.Picture3_MouseDown(3, 30, 45);
  m.w.Picture3_MouseUp(3, 30, 45);  // the same point: no change
  EXPECT_EQ(m.w.size(), QSize(800, 600));
  m.w.Picture3_MouseDown(3, 30, 45);
  m.w.Picture3_MouseUp(3, 30 + 150, 45 + 300);
  EXPECT_EQ(m.w.size(), QSize(810, 620));
  CommandLog log;
  log.Register(m.w, "mnuGPS");
  log.Register(m.w, "mnuMonitor");
  for (int i = 0; i < 3; ++i) m.w.Label3_DblClick(i);
  ASSERT_EQ(log.runs.size(), 3u);
  EXPECT_EQ(log.runs[0].first, QStringLiteral("mnuGPS"));
  EXPECT_EQ(log.runs[2].first, QStringLiteral("mnuMonitor"));
  EXPECT_EQ(m.w.DecLat->text(), QStringLiteral("0"));
  EXPECT_FALSE(m.w.DecLon->isVisibleTo(&m.w));
}

// A lamp is set once for every sentence, line or datagram that comes in;
// set to the colour it already shows it keeps its style (restyling it each
// time took a sixth of the program's time under a flood), and a new colour
// still shows at once.
TEST_F(MainWindowTest, ALampIsRestyledOnlyWhenItsColourChanges) {
  OpenMainWindow m;
  m.w.showNormal();
  struct StyleChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::StyleChange) ++count;
      return false;
    }
  } changes;
  QFrame* lamp = m.w.Shape2[1];
  lamp->installEventFilter(&changes);
  m.w.SetLampColour(1, 0x123456);
  const int once = changes.count;
  EXPECT_GT(once, 0);
  for (int i = 0; i < 20; ++i) m.w.SetLampColour(1, 0x123456);
  EXPECT_EQ(changes.count, once);
  EXPECT_EQ(lamp->styleSheet(), QStringLiteral("background-color: rgb(18, 52, 86);"));
  m.w.SetLampColour(0, 0x00FF00);  // another lamp does not count for this one
  m.w.SetLampColour(1, 0x00FF00);
  EXPECT_GT(changes.count, once);
  EXPECT_EQ(lamp->styleSheet(), QStringLiteral("background-color: rgb(0, 255, 0);"));
  EXPECT_EQ(m.w.Shape2[0]->styleSheet(), lamp->styleSheet());
  lamp->removeEventFilter(&changes);
}

// The land-cover switch turns on a click as the window library counts one:
// a double click turned it twice (on and off again, loading the land cover
// between), and a right click or a press taken back by sliding off turned it.
TEST_F(MainWindowTest, TheLandCoverSwitchTurnsOnALeftClickOnlyAndOnceForADoubleClick) {
  OpenMainWindow m;
  QLabel* label = m.w.Label4;
  label->resize(std::max(label->width(), 20), std::max(label->height(), 10));
  const QPoint in(3, 3), off(-5, -5);
  auto send = [label](QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent e(type, QPointF(at), QPointF(label->mapToGlobal(at)), button,
                  down ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &e);
  };
  struct Case {
    const char* name;
    std::vector<std::tuple<QEvent::Type, Qt::MouseButton, QPoint>> steps;
    bool turns;
  };
  const std::vector<Case> cases = {
      {"click", {{QEvent::MouseButtonPress, Qt::LeftButton, in}, {QEvent::MouseButtonRelease, Qt::LeftButton, in}}, true},
      {"double click",
       {{QEvent::MouseButtonPress, Qt::LeftButton, in},
        {QEvent::MouseButtonRelease, Qt::LeftButton, in},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, in},
        {QEvent::MouseButtonRelease, Qt::LeftButton, in}},
       true},
      {"right click",
       {{QEvent::MouseButtonPress, Qt::RightButton, in}, {QEvent::MouseButtonRelease, Qt::RightButton, in}},
       false},
      {"slid off", {{QEvent::MouseButtonPress, Qt::LeftButton, in}, {QEvent::MouseButtonRelease, Qt::LeftButton, off}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t before = terrain::TerrainState().UseLandCover;
    for (const auto& [type, button, at] : c.steps) send(type, button, at);
    EXPECT_EQ(terrain::TerrainState().UseLandCover != before, c.turns);
  }
}

TEST_F(MainWindowTest, LanguageSubmenuOnlyWithALanguageTable) {
  OpenMainWindow m;
  EXPECT_FALSE(m.w.Item(QStringLiteral("mnuLang"))->isVisible());
  m.w.LoadLanguageMenu({QStringLiteral("fa"), QStringLiteral("eng")}, 0);
  EXPECT_FALSE(m.w.Item(QStringLiteral("mnuLang"))->isVisible());
  m.w.LoadLanguageMenu({QStringLiteral("fa"), QStringLiteral("eng"), QStringLiteral("deu")}, 2);
  EXPECT_TRUE(m.w.Item(QStringLiteral("mnuLang"))->isVisible());
  ASSERT_EQ(m.w.mnuLanguage.size(), 2u);
  EXPECT_EQ(m.w.mnuLanguage[1]->text(), QStringLiteral("deu"));
  EXPECT_TRUE(m.w.mnuLanguage[1]->isChecked());
  EXPECT_FALSE(m.w.mnuLanguage[0]->isChecked());
  EXPECT_EQ(m.w.Item(QStringLiteral("mnuLanguage(2)")), m.w.mnuLanguage[1]);
}

TEST(UserIcons, SizesAndBrokenFilesInNameOrderAndTheLastIndex) {
  QTemporaryDir dir;
  auto write = [&](const char* name, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QDir(dir.path()).filePath(QString::fromLatin1(name)), "ICO"));
  };
  write("b.ico", 16, 32);
  write("a.ico", 16, 16);
  write("c.ico", 48, 48);
  ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(QStringLiteral("d.ico")), "not an icon"));
  write("e.ico", 32, 32);
  const std::vector<QImage> icons = mainwindow::LoadUserIcons(dir.path(), 89);
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[0].size(), QSize(16, 16));
  EXPECT_EQ(icons[1].size(), QSize(16, 32));
  EXPECT_EQ(icons[2].size(), QSize(32, 32));
  // Index 1022 takes one more file (the 934th user icon); the next is not loaded.
  EXPECT_EQ(mainwindow::LoadUserIcons(dir.path(), 1022).size(), 1u);
  EXPECT_TRUE(mainwindow::LoadUserIcons(dir.path(), 1023).empty());
}

// An icon file holding one PNG of the given size, its directory entry saying
// 32 x 32 (as an icon's entry may say whatever it likes).
QByteArray IconWithPng(int width, int height) {
  const auto crc = [](const QByteArray& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) {
      c ^= uint8_t(b);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  const auto bytes = [](std::initializer_list<uint32_t> values) {
    QByteArray b;
    for (const uint32_t v : values) b += char(v & 0xFF);
    return b;
  };
  const auto be32 = [&](uint32_t v) { return bytes({v >> 24, v >> 16, v >> 8, v}); };
  const auto chunk = [&](const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    return be32(uint32_t(data.size())) + typed + be32(crc(typed));
  };
  // Rows of transparent black pixels, each behind its filter byte 0.
  const QByteArray rows(qsizetype(height) * (1 + qsizetype(width) * 4), '\0');
  const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) +
                         chunk("IHDR", be32(uint32_t(width)) + be32(uint32_t(height)) + QByteArray("\x08\x06\0\0\0", 5)) +
                         chunk("IDAT", qCompress(rows, 9).mid(4)) + chunk("IEND", QByteArray());
  const auto le16 = [&](uint32_t v) { return bytes({v, v >> 8}); };
  const auto le32 = [&](uint32_t v) { return bytes({v, v >> 8, v >> 16, v >> 24}); };
  return le16(0) + le16(1) + le16(1) + QByteArray("\x20\x20\0\0", 4) + le16(1) + le16(32) +
         le32(uint32_t(png.size())) + le32(22) + png;
}

// A PNG far larger than an icon in a small icon file is refused from its
// header: decoded whole before its size refused it, each such file held the
// start-up for over half a second. A true 32 x 32 PNG icon is still taken.
TEST(UserIcons, AHugePictureInASmallIconFileIsRefusedWithoutDecodingIt) {
  QTemporaryDir dir;
  const QByteArray huge = IconWithPng(5000, 5000);
  ASSERT_LT(huge.size(), 1 << 20);
  for (int i = 0; i < 8; ++i)
    ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(QStringLiteral("huge%1.ico").arg(i)), huge));
  ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(QStringLiteral("small.ico")), IconWithPng(32, 32)));
  // The image reader says when it refuses a picture from its header for the
  // allocation limit; a picture decoded whole and refused after says nothing.
  static int refusedFromHeader;
  refusedFromHeader = 0;
  const int limitBefore = QImageReader::allocationLimit();
  const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.contains(QLatin1String("allocation limit"))) ++refusedFromHeader;
  });
  const std::vector<QImage> icons = mainwindow::LoadUserIcons(dir.path(), 89);
  qInstallMessageHandler(before);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].size(), QSize(32, 32));
  EXPECT_EQ(refusedFromHeader, 8);
  EXPECT_EQ(QImageReader::allocationLimit(), limitBefore);  // the program's own limit again
}

namespace mainwindow {
namespace {

// Help, donation and the language switch reach the desktop and the program
// itself only through the program starter.
class MainWindowStarterTest : public testsupport::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    old_ = platform::SetProgramStarter([this](const QString& program, const QStringList& args, const QString&) {
      started << program + QLatin1Char(' ') + args.join(QLatin1Char('|'));
      return true;
    });
  }
  void TearDown() override {
    platform::SetProgramStarter(old_);
    MainWindowTest::TearDown();
  }
  QStringList started;
  platform::ProgramStarter old_;
};

TEST_F(MainWindowStarterTest, HelpOpensTheGuideOrNamesTheMissingFile) {
  OpenMainWindow m(RegisterCommands);
  m.w.setEnabled(true);  // as start-up leaves it: a disabled window's menu items do nothing
  m.w.HelpFilePath = QDir(dir.path()).filePath(QStringLiteral("guide.hlp"));
  for (const char* item : {"mnuHelpContents", "mnuHelpSearch"}) {
    messages.clear();
    m.w.Item(QString::fromLatin1(item))->trigger();
    ASSERT_EQ(messages.size(), 1u) << item;
    EXPECT_EQ(messages[0], QString::fromUtf8("فایل ") + m.w.HelpFilePath + QString::fromUtf8(" \u00A0یافت نشد")) << item;
  }
  EXPECT_TRUE(started.isEmpty());
  ASSERT_TRUE(testsupport::WriteWholeFile(m.w.HelpFilePath, "guide"));
  messages.clear();
  m.w.Item(QStringLiteral("mnuHelpContents"))->trigger();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(started, QStringList{QStringLiteral("xdg-open ") + m.w.HelpFilePath});
}

TEST_F(MainWindowStarterTest, DonateMinimisesAndOpensThePage) {
  OpenMainWindow m(RegisterCommands);
  m.w.setEnabled(true);  // as start-up leaves it: a disabled window's menu items do nothing
  m.w.Item(QStringLiteral("mnuDonate"))->trigger();
  EXPECT_TRUE(m.w.windowState() & Qt::WindowMinimized);
  EXPECT_EQ(started, QStringList{QStringLiteral("xdg-open https://zavrel.example/donate")});
}

// The language in use asks nothing; No, or a refused exit, stores and starts
// nothing; Yes through the exit stores the index, starts the program again
// and ends this one.
TEST_F(MainWindowStarterTest, LanguageSwitchClosesStoresAndRestarts) {
  struct Case {
    int index;
    std::vector<int32_t> answers;  // the switch question, then the exit question
    size_t questions;
    bool switched;
  } cases[] = {
      {1, {}, 0, false},
      {2, {core::vbNo}, 1, false},
      {2, {core::vbYes, core::vbNo}, 2, false},
      {2, {core::vbYes, core::vbYes}, 2, true},
  };
  for (const Case& c : cases) {
    core::SaveLanguageIndex(1);
    started.clear();
    messages.clear();
    size_t asked = 0;
    core::SetMessageSink([&](const QString& p, int32_t) {
      messages.push_back(p);
      return asked < c.answers.size() ? c.answers[asked++] : int32_t(core::vbNo);
    });
    OpenMainWindow m(RegisterCommands);
    core::TextState().LanguageIndex = 1;
    core::StartupState().StartupFinished = -1;
    int ended = 0;
    m.w.EndProgram = [&] { ++ended; };
    m.w.RunCommand(QStringLiteral("mnuLanguage"), c.index);
    ASSERT_EQ(messages.size(), c.questions) << c.index << " " << c.answers.size();
    if (c.questions > 0) { EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Switch to "))); }
    if (c.questions > 0) { EXPECT_TRUE(messages[0].endsWith(QStringLiteral(" ?\r\n\r\n** Must close and re-open the program **"))); }
    EXPECT_EQ(core::ReadLanguageIndex(), c.switched ? 2 : 1) << c.answers.size();
    EXPECT_EQ(started.size(), c.switched ? 1 : 0) << c.answers.size();
    if (c.switched) { EXPECT_EQ(started[0], QCoreApplication::applicationFilePath() + QLatin1Char(' ')); }
    EXPECT_EQ(ended, c.switched ? 1 : 0);
    EXPECT_EQ(m.w.isVisible(), !c.switched);
    core::StartupState().StartupFinished = 0;
  }
}

// The project's clean-up closes the child windows unless the save offer was
// cancelled; the offer's answer is the only thing it reads.
TEST_F(MainWindowStarterTest, CleanUpKeepsTheWindowsWhenTheSaveOfferIsCancelled) {
  OpenMainWindow m(RegisterCommands);
  for (const bool cancel : {true, false}) {
    m.w.mdiArea->addSubWindow(new QWidget)->show();
    int offers = 0;
    MainWindowPorts().OfferProjectSave = [&] {
      ++offers;
      return cancel;
    };
    core::JobState() = 0;
    EXPECT_EQ(m.w.CleanNet(), cancel);
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(m.w.mdiArea->subWindowList().isEmpty(), !cancel) << cancel;
    EXPECT_EQ(core::JobState(), 0);
  }
  MainWindowPorts().OfferProjectSave = nullptr;
}

// An exit the save offer or the object editor cancels leaves the status line
// as it was before the exit began: "saving settings ..." stayed on it while
// the program went on. A text the offer put there itself (a file saved) stays.
TEST_F(MainWindowStarterTest, CancelledExitGivesTheStatusLineBackItsText) {
  OpenMainWindow m(RegisterCommands);
  core::StartupState().StartupFinished = -1;
  const QString before = QString::fromUtf8("demo.net ذخیره شد");
  const QString offerSaid = QString::fromUtf8("b.net ذخیره شد");
  struct Case {
    const char* what;
    bool offerSays;  // the offer puts its own text on the status line
    QString shown;
  };
  for (const Case& c : {Case{"offer cancelled", false, before}, Case{"offer saved, then cancelled", true, offerSaid}}) {
    SCOPED_TRACE(c.what);
    core::SetStatusText(before);
    MainWindowPorts().OfferProjectSave = [&] {
      if (c.offerSays) core::SetStatusText(offerSaid);
      return true;
    };
    answer = core::vbYes;
    m.w.close();
    EXPECT_TRUE(m.w.isVisible());
    EXPECT_TRUE(m.w.ExitCancelled);
    EXPECT_EQ(core::JobControl().StatusText, c.shown);
    EXPECT_EQ(testsupport::ShownLabelText(m.w.Label2), c.shown);
  }
  MainWindowPorts().OfferProjectSave = nullptr;
  core::StartupState().StartupFinished = 0;
}

namespace {
// A stand-in object editor whose own close question keeps it open while
// keep is set.
struct KeptEditor : QDialog {
  bool keep = true;
  int asked = 0;  // its close question, once a close
  // Taking points from a picture: its question ends that, as the editor's does.
  bool entry = false;
  void closeEvent(QCloseEvent* e) override {
    ++asked;
    entry = false;
    if (keep) e->ignore();
    else e->accept();
  }
};
}  // namespace

// The exit, the clean-up before another project opens (or a new network)
// and a logout the session manager lets the program ask about all ask the
// object editor to close, once (its list is in no file until saved); kept
// open by its own question (No), the program goes on with the editor, its
// list and the pictures, as when the save offer is cancelled, and the logout
// is cancelled. Kept open by the clean-up, it went on editing a track of the
// project closed beneath it. An editor taking points is asked already when
// the floating windows close: the exit and the clean-up asked it a second
// time at once, so a Yes to the repeated question threw away what the No
// had kept; the logout never asked, and the session ended over the track.
TEST_F(MainWindowStarterTest, TheObjectEditorIsAskedOnceAndItsNoKeepsEverything) {
  enum class Closing { kExit, kCleanUp, kLogout };
  for (const Closing closing : {Closing::kExit, Closing::kCleanUp, Closing::kLogout})
    for (const bool takingPoints : {false, true})
      for (const bool keep : {true, false}) {
        SCOPED_TRACE(testing::Message() << int(closing) << " taking points " << takingPoints << " keep " << keep);
        OpenMainWindow m(RegisterCommands);
        m.w.UnaskedEndSeconds = 3600;
        KeptEditor editor;
        editor.keep = keep;
        editor.entry = takingPoints;
        pictures::PicturePorts().ObjectEntryMode = [&editor] { return editor.entry; };
        core::RegisterToolWindow(&editor, core::ToolWindow::ObjectEditor);
        editor.show();
        m.w.mdiArea->addSubWindow(new QWidget)->show();
        int offers = 0;
        MainWindowPorts().OfferProjectSave = [&] {
          ++offers;
          return false;
        };
        core::StartupState().StartupFinished = -1;
        answer = core::vbYes;  // the exit question
        bool cancelled = false;
        switch (closing) {
          case Closing::kExit:
            m.w.close();
            cancelled = m.w.ExitCancelled;
            EXPECT_EQ(m.w.isVisible(), keep);
            break;
          case Closing::kCleanUp:
            cancelled = m.w.CleanNet();
            break;
          case Closing::kLogout:
            cancelled = m.w.CommitSessionData(true);
            break;
        }
        EXPECT_EQ(editor.asked, 1);
        EXPECT_EQ(cancelled, keep);
        EXPECT_EQ(editor.isVisible(), keep);
        EXPECT_EQ(offers, keep ? 0 : 1);
        if (closing != Closing::kLogout) {
          EXPECT_EQ(m.w.mdiArea->subWindowList().isEmpty(), !keep);
        }
        core::StartupState().StartupFinished = 0;
        editor.keep = false;
        editor.close();
      }
  // Where the session manager lets nobody be asked, nothing is.
  OpenMainWindow m(RegisterCommands);
  KeptEditor editor;
  core::RegisterToolWindow(&editor, core::ToolWindow::ObjectEditor);
  editor.show();
  core::StartupState().StartupFinished = -1;
  EXPECT_FALSE(m.w.CommitSessionData(false));
  EXPECT_EQ(editor.asked, 0);
  core::StartupState().StartupFinished = 0;
  editor.keep = false;
  editor.close();
  pictures::PicturePorts().ObjectEntryMode = nullptr;
  MainWindowPorts().OfferProjectSave = nullptr;
}

// Opening a menu closes the object editor only while it takes points from a
// picture; the project's clean-up always closes it.
TEST_F(MainWindowStarterTest, ObjectEditorClosesWithAMenuOnlyWhileTakingPoints) {
  OpenMainWindow m(RegisterCommands);
  QDialog editor;
  core::RegisterToolWindow(&editor, core::ToolWindow::ObjectEditor);
  bool entry = false;
  pictures::PicturePorts().ObjectEntryMode = [&] { return entry; };
  editor.show();
  m.w.menu_Click(2);
  EXPECT_TRUE(editor.isVisible());
  entry = true;
  m.w.menu_Click(2);
  EXPECT_FALSE(editor.isVisible());
  entry = false;
  editor.show();
  EXPECT_FALSE(m.w.CleanNet());
  EXPECT_FALSE(editor.isVisible());
  pictures::PicturePorts().ObjectEntryMode = nullptr;
}

}  // namespace
}  // namespace mainwindow
