/*
 * Makes itself the current shell on construction, so code that reaches the main window through
 * core::CurrentShell() arrives here. What the windows ask for is kept in public fields for the
 * test to read, and several answers come from fields the test sets beforehand. Commands and cursor
 * moves also go on to the handlers and listeners registered here. Listeners for the active child
 * and the job lock are dropped, so they hear of no change.
 */
#pragma once
// For window tests of one subsystem: a shell that records what the windows
// ask of the main window (commands run, cursor moves) without one. Menu items
// exist on demand, checkable and ticked, so windows can read and set them.
#include <QAction>
#include <QObject>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "core/ui/shell.h"

namespace testsupport {

class FakeShell : public core::Shell {
 public:
  struct CursorMove {
    float longitude, latitude;
    bool scroll;
  };
  std::map<QString, core::CommandHandler> commands;
  std::vector<CursorMove> cursorMoves;
  std::vector<QWidget*> children;
  QWidget* window = nullptr;
  int relayouts = 0;
  int16_t childState = 0;
  QPixmap sizeGrip;
  QString projectFileName;
  QString statusLabel;
  QString mainTitle;

  FakeShell() { core::SetShell(this); }
  ~FakeShell() override {
    // A shell installed after this one stays in place.
    if (core::CurrentShell() == this) core::SetShell(nullptr);
  }

  void RegisterCommand(const QString& name, core::CommandHandler handler) override { commands[name] = handler; }
  bool HasCommand(const QString& name) const override { return commands.count(name) != 0; }
  bool RunCommand(const QString& name, int index = -1) override {
    // An indexed call tries that element's own handler first, then the one under the plain name:
    // with index 2 and no element handler, the plain one runs and is given 2. A negative index
    // goes straight to the plain name.
    auto it = index >= 0 ? commands.find(core::CommandElementName(name, index)) : commands.end();
    if (it == commands.end()) it = commands.find(name);
    if (it == commands.end()) return false;
    it->second(index);
    return true;
  }
  QAction* Item(const QString& name) const override {
    // A first lookup creates the item, hence the mutable map. The tick is set only then, so a
    // window's later change is still there at the next lookup.
    auto& item = items_[name];
    if (!item) {
      item = std::make_unique<QAction>(name);
      item->setCheckable(true);
      item->setChecked(true);
    }
    return item.get();
  }
  QWidget* Window() override { return window; }
  void Relayout() override { ++relayouts; }
  void AddChild(QWidget* child) override { children.push_back(child); }
  std::vector<QWidget*> Children() const override { return children; }
  QWidget* ActiveChild() const override { return children.empty() ? nullptr : children.back(); }
  void AddActiveChildListener(std::function<void(QWidget*)>) override {}
  int16_t ChildWindowState() const override { return childState; }
  void SetChildWindowState(int16_t state) override { childState = state; }
  QPixmap SizeGripPicture() const override { return sizeGrip; }
  QString ProjectFileName() const override { return projectFileName; }
  QString StatusLabelText() const override { return statusLabel; }
  void SetMainTitle(const QString& title) override { mainTitle = title; }
  void AddJobLockListener(std::function<void(bool)>) override {}
  void SetCursorPosition(float longitude, float latitude, bool scroll) override {
    // Recorded first, so a listener that reads cursorMoves already finds this move.
    cursorMoves.push_back({longitude, latitude, scroll});
    for (const auto& listener : cursorListeners_) listener(longitude, latitude, scroll);
  }
  void AddCursorListener(std::function<void(float, float, bool)> listener) override {
    cursorListeners_.push_back(std::move(listener));
  }

 private:
  mutable std::map<QString, std::unique_ptr<QAction>> items_;
  std::vector<std::function<void(float, float, bool)>> cursorListeners_;
};

}  // namespace testsupport
