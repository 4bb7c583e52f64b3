#pragma once
// The planning program's start-up with its real windows: the splash window
// and the main window. Right after it creates the main window, start-up runs
// the program's composition, which plugs every subsystem into it and binds
// the services start-up asks of them (core's ports).
#include <QApplication>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>

class QTranslator;

#include "core/startup.h"
#include "mainwindow/ui/frmMain.h"

namespace mainwindow {

// Plugs the subsystems into a new main window (the program's composition root).
using Composition = std::function<void(frmMain& main)>;
// Binds the logic's ports for a program that runs a job file with no window.
using WindowlessComposition = std::function<void()>;

class ProgramStartup : public core::StartupServices {
 public:
  explicit ProgramStartup(Composition compose = {}) : compose_(std::move(compose)) {}
  void ShowSplash() override;
  void UnloadSplash() override;
  void CreateAndShowMainWindow() override;
  void SetMainWindowEnabled(bool enabled) override;
  void FocusMainWindow() override;
  void ClearMainWindowTitle() override;
  void ApplyChildStateToFirstPicture() override;
  void StartPollTimer() override;
  void PumpEvents() override;
  void EndProgram(int exitCode) override;


  bool ended = false;  // EndProgram was called
  int exitCode = 0;
  frmMain* mainWindow() const { return main_; }

 private:
  Composition compose_;
  QPointer<frmMain> main_;
};

// Start-up for a job file: nobody watches and nothing is shown, so there is
// no splash, no main window and no timer; where start-up creates the main
// window, the windowless composition binds the ports.
class WindowlessStartup : public core::StartupServices {
 public:
  explicit WindowlessStartup(WindowlessComposition compose = {}) : compose_(std::move(compose)) {}
  void ShowSplash() override {}
  void UnloadSplash() override {}
  void CreateAndShowMainWindow() override;
  void SetMainWindowEnabled(bool) override {}
  void FocusMainWindow() override {}
  void ClearMainWindowTitle() override {}
  void ApplyChildStateToFirstPicture() override {}
  void StartPollTimer() override {}
  void PumpEvents() override;
  void EndProgram(int exitCode) override;

  bool ended = false;  // EndProgram was called
  int exitCode = 0;

 private:
  WindowlessComposition compose_;
};

// The system's request to end (SIGTERM, SIGHUP) ends the program unasked
// with its settings saved (frmMain::TerminationRequested), where it ended
// the process where it stood; the session manager's request for the data
// before a logout is the close box's save offer (frmMain::CommitSessionData).
void EndOnTerminationRequest(frmMain& main);

// The place of the first picture window in the normal state at start-up:
// large enough to show its whole picture (the window's client area as large
// as the picture; the frame adds its title bar and borders), but never larger
// than the work area, and moved up or left as far as it must be to lie inside
// it. Without a picture the window keeps its place.
QRect FirstPictureWindowPlace(const QRect& window, const QSize& frame, const QSize& picture, const QSize& area);

// Delivers one event so that an exception thrown by its handler never
// unwinds through the window system's event loop: it is reported on the
// standard error and the event counts as not handled (false). When the
// failed event was dispatched by the event loop itself (no other handler is
// still running) and a job was running after start-up, the job's handler is
// gone, so the job is ended and the interface comes back.
bool DeliverEventGuarded(const std::function<bool()>& deliver);

// The planning program's application object: every event goes through
// DeliverEventGuarded.
class ProgramApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

// The texts of the window system's own buttons and dialogs (Yes, No, Cancel,
// the file dialogs) in Persian, from the Qt translations installed on the
// system; null (nothing changed) when they are not installed.
QTranslator* InstallPersianQtTexts();

// Saves a picture of the widget as a PNG file through the program's atomic
// writer (the image writer reports success on a file a full disk cut short);
// false, with an error naming the file, when it could not be written whole.
bool SaveWidgetPicture(QWidget& widget, const QString& path, QString* error);

// Runs the planning program: start-up, then the event loop until the main
// window closes. Off screen (ZV_OFFSCREEN_OUTPUT names a folder) it saves a
// picture of the main window there, closes it through its normal exit and
// says what it did. A command line naming a job file runs start-up with no
// window (WindowlessStartup, composed by composeBatch): every message goes to
// the standard error with its default answer, and the batch's exit status is
// returned.
int RunPlanningProgram(const QStringList& arguments, const Composition& compose,
                       const WindowlessComposition& composeBatch = {});

}  // namespace mainwindow
