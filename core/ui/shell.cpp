/*
 * Holds the program-wide shell pointer and a registry of floating tool windows, which are
 * registered with a kind and closed by kind. Neither the shell nor the windows are owned here.
 */
#include "core/ui/shell.h"

#include <QPointer>
#include <QWidget>

#include <utility>

#include "core/guard.h"

namespace core {
namespace {
Shell* g_shell = nullptr;

// A QPointer turns null when its widget is deleted, so a window needs no call to leave the
// registry.
std::vector<std::pair<QPointer<QWidget>, ToolWindow>>& ToolWindows() {
  static std::vector<std::pair<QPointer<QWidget>, ToolWindow>> windows;
  return windows;
}
}  // namespace

Shell* CurrentShell() { return g_shell; }

QString CommandElementName(const QString& controlName, int index) {
  return index < 0 ? controlName : QStringLiteral("%1(%2)").arg(controlName).arg(index);
}
void SetShell(Shell* shell) { g_shell = shell; }

void RestoreMainWindow(QWidget* main) {
  if (!main || !main->isMinimized()) return;
  main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
  if (main->isMinimized()) main->setWindowState(Qt::WindowMaximized);
}

void RegisterToolWindow(QWidget* window, ToolWindow kind) {
  auto& windows = ToolWindows();
  std::erase_if(windows, [](const auto& w) { return w.first.isNull(); });
  if (window) windows.emplace_back(window, kind);
}

bool CloseToolWindows(std::initializer_list<ToolWindow> kinds) {
  bool closed = true;
  for (ToolWindow kind : kinds) {
    // The windows to close are copied first, since a close handler may register another window and
    // change the vector being walked.
    std::vector<QPointer<QWidget>> shown;
    for (const auto& [window, k] : ToolWindows())
      if (k == kind && window && window->isVisible()) shown.push_back(window);
    for (const QPointer<QWidget>& window : shown) {
      RunGuarded([&window] {
        // An earlier close may have deleted this window, so the pointer is tested again.
        if (window) window->close();
      });
      if (window && window->isVisible()) closed = false;
    }
  }
  return closed;
}

}  // namespace core
