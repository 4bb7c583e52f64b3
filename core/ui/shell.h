#pragma once
// The seam between the main window and the subsystems that plug into it. The
// main window implements it; each subsystem's ui/commands.cpp registers its
// menu and toolbar commands, adds its windows to the window area and listens
// to the job lock and to the geographic cursor. The main window reaches into
// no subsystem above it.
#include <QPixmap>
#include <QString>

#include <cstdint>

#include <functional>
#include <initializer_list>
#include <vector>

class QAction;
class QWidget;

namespace core {

// A menu item's or toolbar button's handler; index is the element of a
// control array (mnuCov(3) passes 3), -1 for a plain control.
using CommandHandler = std::function<void(int index)>;

class Shell {
 public:
  virtual ~Shell() = default;

  // Commands, under their control names ("mnuFileOpenMap", "mnuCov"). A
  // toolbar button gives the command of the menu item it stands for. An
  // element of a control array may be registered on its own under its
  // element name ("mnuCov(0)"): it then runs for that element in place of a
  // handler of the whole array, and the elements registered by neither do
  // nothing (the program's gap test lists them).
  virtual void RegisterCommand(const QString& controlName, CommandHandler handler) = 0;
  virtual bool HasCommand(const QString& controlName) const = 0;
  // Runs a registered command as its menu item does; false when none is registered.
  virtual bool RunCommand(const QString& controlName, int index = -1) = 0;
  // The menu item of that name ("mnuCov(3)" for an array element), or null.
  virtual QAction* Item(const QString& name) const = 0;

  // The owner of modeless tool windows and dialogs opened by commands.
  virtual QWidget* Window() = 0;
  // Lays the toolbar and status bar out again (after a setting they show changed).
  virtual void Relayout() = 0;

  // The multi-window area.
  virtual void AddChild(QWidget* child) = 0;
  virtual std::vector<QWidget*> Children() const = 0;  // in creation order
  virtual QWidget* ActiveChild() const = 0;             // null when none
  virtual void AddActiveChildListener(std::function<void(QWidget* active)> listener) = 0;
  // The window state a new child window takes (0 normal, 2 maximised); a
  // child that is resized to a state other than minimised leaves its own.
  virtual int16_t ChildWindowState() const = 0;
  virtual void SetChildWindowState(int16_t state) = 0;
  // The picture the main window's own size grip shows; a child window shows
  // the same in the corner between its scroll bars.
  virtual QPixmap SizeGripPicture() const = 0;

  // The open project's file, empty without one.
  virtual QString ProjectFileName() const = 0;
  // The status label's text as it is now (written through the job
  // control's SetProgressLabel).
  virtual QString StatusLabelText() const = 0;
  // The main window's caption (a maximised picture window names its picture
  // there beside the project).
  virtual void SetMainTitle(const QString& title) = 0;

  // Job lock: called with true when a job locks the interface, with false
  // when it unlocks it, after the main window's own menus and toolbar.
  virtual void AddJobLockListener(std::function<void(bool locked)> listener) = 0;

  // The geographic cursor. Moving it does nothing while a job runs;
  // otherwise the main window shows its read-out and every listener hears
  // of it, in the order they were added. scroll asks picture windows to
  // centre it.
  virtual void SetCursorPosition(float longitude, float latitude, bool scroll) = 0;
  virtual void AddCursorListener(std::function<void(float longitude, float latitude, bool scroll)> listener) = 0;
};

// The name of a control array's element ("mnuCov(3)"); the plain name for
// index -1.
QString CommandElementName(const QString& controlName, int index);

// The program's shell (the main window), or null before it exists and in
// tests that run windows on their own.
Shell* CurrentShell();
void SetShell(Shell* shell);

// Brings a minimised main window back to the state it had before it was
// minimised (a maximised one comes back maximised, Qt keeping that state
// under the minimised flag); when it is still minimised after that, it is
// maximised. A window that is not minimised is left as it is. Modal
// dialogs call it when they load, so that their owner is on screen.
void RestoreMainWindow(QWidget* main);

// The floating tool windows that a top-level menu and the network manager's
// enlargement close. Each registers itself when it is made and leaves the
// registry when it goes.
enum class ToolWindow { Grid, Link, MapProperties, CustomGeoreference, Debug, ObjectEditor };
void RegisterToolWindow(QWidget* window, ToolWindow kind);
// Closes the shown tool windows of those kinds, in that order, each close
// guarded on its own (a window's own close handling may keep it open).
// False when one of them is still shown afterwards.
bool CloseToolWindows(std::initializer_list<ToolWindow> kinds);

}  // namespace core
