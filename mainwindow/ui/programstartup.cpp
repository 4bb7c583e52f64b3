#include "mainwindow/ui/programstartup.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>
#include <QTranslator>

#include "core/ui/qttexts.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "core/ui/bidi.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/recentfiles.h"
#include "core/settings.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "core/ui/frmAbout.h"
#include "core/ui/frmSplash.h"
#include "core/ui/shellsystem.h"
#include "core/ui/translate.h"
#include "mainwindow/ui/frmMain.h"
#include "platform/termination.h"

namespace mainwindow {

void ProgramStartup::ShowSplash() {
  auto* splash = new core::frmSplash;
  // Top-most without taking the focus, at its own place and size.
  splash->show();
  splash->raise();
}

void ProgramStartup::UnloadSplash() { core::UnloadSplashWindow(); }

void ProgramStartup::CreateAndShowMainWindow() {
  main_ = new frmMain;
  main_->setAttribute(Qt::WA_DeleteOnClose);
  main_->setWindowIcon(QIcon(core::DrawLogo(32)));
  core::SetJobUi(main_);
  core::SetRecentFilesUi(main_);
  core::SetShell(main_);
  // Every subsystem plugs its commands, windows and listeners in.
  if (compose_) compose_(*main_);
  main_->show();
  // The splash window stays on top of the main window until start-up ends.
  if (core::frmSplash* splash = core::frmSplash::Loaded()) splash->raise();
}

void ProgramStartup::SetMainWindowEnabled(bool enabled) {
  if (main_) main_->setEnabled(enabled);
}

void ProgramStartup::FocusMainWindow() {
  if (!main_) return;
  // The window was disabled while the project opened, and a desktop that
  // activated it then found no control to give the keyboard to; enabled
  // again, it holds none, and the picture's keys (the arrows, Ctrl+1,
  // Escape) went nowhere until a Tab or a click. The active child window
  // takes the keyboard, as a picture window brought forward does.
  if (!main_->focusWidget()) {
    if (QMdiSubWindow* child = main_->mdiArea->activeSubWindow(); child && child->widget())
      child->widget()->setFocus(Qt::ActiveWindowFocusReason);
  }
  main_->activateWindow();
  main_->raise();
  // The floating tool windows it owns and shows (the elevation grid window,
  // shown while the project opened) stay above it: raised after it, so that
  // where no window manager keeps them over their owner they are not left
  // under the main window.
  for (QWidget* tool : main_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (tool->isWindow() && tool->windowType() == Qt::Tool && tool->isVisible()) tool->raise();
}

void ProgramStartup::ClearMainWindowTitle() {
  if (main_) main_->setWindowTitle(QString());
}

void ProgramStartup::ApplyChildStateToFirstPicture() {
  if (!main_) return;
  // Only the first picture window takes the main window's window state.
  for (QMdiSubWindow* w : main_->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (w->widget() && w->widget()->objectName() == QLatin1String("frmPic")) {
      if (main_->ChildState == 2) {
        w->showMaximized();
        return;
      }
      w->showNormal();
      // A picture opened at start-up (the demo's 500 x 500 map) shows whole
      // when the work area has room, rather than in the small first size of
      // a new window.
      const QWidget* picture = w->widget()->findChild<QWidget*>(QStringLiteral("Picture1"));
      if (picture && picture->isVisibleTo(w->widget()))
        w->setGeometry(FirstPictureWindowPlace(w->geometry(), w->size() - w->widget()->size(), picture->size(),
                                               main_->mdiArea->viewport()->size()));
      return;
    }
  }
}

void ProgramStartup::StartPollTimer() {
  if (main_) main_->Timer1->start(200);
}

void ProgramStartup::PumpEvents() { QCoreApplication::processEvents(); }

void ProgramStartup::EndProgram(int code) {
  ended = true;
  exitCode = code;
}

void WindowlessStartup::CreateAndShowMainWindow() {
  // The texts the first window's load would prepare (the program's title
  // that the pictures' companions carry among them).
  core::LoadLanguage();
  if (compose_) compose_();
}

void WindowlessStartup::PumpEvents() { QCoreApplication::processEvents(); }

void WindowlessStartup::EndProgram(int code) {
  ended = true;
  exitCode = code;
}

QRect FirstPictureWindowPlace(const QRect& window, const QSize& frame, const QSize& picture, const QSize& area) {
  if (picture.isEmpty() || area.isEmpty()) return window;
  const QSize size = (picture + frame).boundedTo(area);
  const int left = std::max(0, std::min(window.left(), area.width() - size.width()));
  const int top = std::max(0, std::min(window.top(), area.height() - size.height()));
  return QRect(QPoint(left, top), size);
}

bool DeliverEventGuarded(const std::function<bool()>& deliver) {
  static int depth = 0;
  ++depth;
  const char* what = nullptr;
  bool handled = false;
  try {
    handled = deliver();
  } catch (const std::exception& e) {
    what = e.what();
    std::fprintf(stderr, "zvwirn: an event handler failed: %s\n", what);
  } catch (...) {
    what = "";
    std::fprintf(stderr, "zvwirn: an event handler failed\n");
  }
  --depth;
  if (what && depth == 0 && core::StartupState().StartupFinished && core::JobState() > 0) {
    try {
      core::EndJob();
    } catch (...) {
    }
  }
  return handled;
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverEventGuarded([&] { return QApplication::notify(receiver, event); });
}

namespace {

// The session manager's end of the program reaches it as the application's
// quit event, which would close every window as the close box does.
class SessionQuitFilter : public QObject {
 public:
  explicit SessionQuitFilter(frmMain& main) : QObject(&main), main_(&main) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    return watched == qApp && event->type() == QEvent::Quit && main_ && main_->SessionEnds();
  }

 private:
  QPointer<frmMain> main_;
};

}  // namespace

void EndOnTerminationRequest(frmMain& main) {
  QPointer<frmMain> w = &main;
  platform::CatchTerminationRequests(&main, [w] {
    if (w) w->TerminationRequested();
  });
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &main, [w](QSessionManager& manager) {
    if (!w) return;
    // Asking is also the request for leave to ask: the session manager lets
    // one program at a time talk to the user.
    const bool interaction = manager.allowsInteraction();
    if (w->CommitSessionData(interaction)) manager.cancel();
    if (interaction) manager.release();
  });
  qApp->installEventFilter(new SessionQuitFilter(main));
}

QTranslator* InstallPersianQtTexts() { return core::InstallPersianQtTexts(); }

bool SaveWidgetPicture(QWidget& widget, const QString& path, QString* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !widget.grab().save(&buffer, "PNG")) {
    if (error) *error = QDir::toNativeSeparators(path);
    return false;
  }
  return core::WriteFileAtomically(path, bytes, error);
}

int RunPlanningProgram(const QStringList& arguments, const Composition& compose,
                       const WindowlessComposition& composeBatch) {
  // The whole command line is one optional file path.
  core::StartupState().MainCommandLine = arguments.mid(1).join(QLatin1Char(' '));
  const bool batch = composeBatch && core::ClassifyCommandLine(core::CleanCommandLine(
                                         core::StartupState().MainCommandLine)) == core::CommandLineKind::BatchFile;
  const QString outputFolder = qEnvironmentVariable("ZV_OFFSCREEN_OUTPUT");
  const bool offscreen = !outputFolder.isEmpty();
  // Off screen nobody can answer a box, nor in a batch: messages go to the
  // standard error and take the style's default button (the splash window
  // closes first, as it does for a real box).
  if (offscreen || batch) {
    core::SetMessageSink([](const QString& prompt, int32_t style) {
      core::UnloadSplashWindow();
      std::fprintf(stderr, "zvwirn: message: %s\n", prompt.toUtf8().constData());
      return core::DefaultButtonOf(style);
    });
  } else {
    core::BindMessageBox();
  }
  if (batch) {
    WindowlessStartup startup(composeBatch);
    // The system's request to end (the session logging out) stops the
    // batch through its own steps, which read it: the record running stops
    // as Stop stops it and no other begins; the batch ends with 1, its files
    // whole and its temporaries removed. Ctrl+C in the terminal it runs
    // from is the same request: the batch still says what it did. A second
    // Ctrl+C ends it at once, for a record that looks at the request only
    // between long steps.
    QObject requests;
    platform::CatchTerminationRequests(&requests, [] {}, true);
    platform::SetInterruptNotice("zvwirn: stopping after the running step; Ctrl+C again ends at once\n");
    core::Main(startup);
    return startup.exitCode;
  }
  InstallPersianQtTexts();
  core::InstallItemDisplayStyle();

  ProgramStartup startup(compose);
  const bool started = core::Main(startup);
  if (!started || startup.ended) return startup.exitCode;
  frmMain* main = startup.mainWindow();
  if (!main) return 1;
  EndOnTerminationRequest(*main);

  if (offscreen) {
    std::printf("zvwirn: started off screen; settings store: %s\n",
                core::SettingsFilePath().isEmpty() ? "per-user settings"
                                                   : qPrintable(QDir::toNativeSeparators(core::SettingsFilePath())));
    QTimer::singleShot(1500, main, [main, outputFolder] {
      QDir().mkpath(outputFolder);
      const auto save = [](QWidget& window, const QString& path, const char* what) {
        QString error;
        if (SaveWidgetPicture(window, path, &error))
          std::printf("zvwirn: saved a picture of the %s window to %s\n", what, qPrintable(path));
        else
          std::fprintf(stderr, "zvwirn: could not save a picture of the %s window: %s\n", what, qPrintable(error));
      };
      save(*main, QDir(outputFolder).filePath(QStringLiteral("zvwirn-main.png")), "main");
      core::frmAbout about(main);
      about.show();
      QCoreApplication::processEvents();
      save(about, QDir(outputFolder).filePath(QStringLiteral("zvwirn-about.png")), "about");
      about.close();
      main->ExitGraceSeconds = 0.2;
      std::printf("zvwirn: closing the main window (settings are saved on exit)\n");
      std::fflush(stdout);
      main->close();
    });
  } else if (qEnvironmentVariableIsSet("ZV_QUIT_AFTER_MS")) {
    QTimer::singleShot(qEnvironmentVariableIntValue("ZV_QUIT_AFTER_MS"), main, [main] { main->close(); });
  }
  QObject::connect(main, &QObject::destroyed, qApp, &QCoreApplication::quit);
  return QApplication::exec();
}

}  // namespace mainwindow
