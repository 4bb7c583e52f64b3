#pragma once
// The channel monitor: one line per unit slot with the last datagram of
// that unit and how many came; line 0 takes the rest. Modeless; its place
// is kept in the settings DebugLeft, DebugTop, DebugWidth, DebugHeight.
#include <QWidget>

#include <memory>

#include "livepos/datagram.h"

class QListWidget;

namespace livepos {

class frmDebug : public QWidget {
  Q_OBJECT

 public:
  explicit frmDebug(QWidget* owner = nullptr);
  ~frmDebug() override;

  QListWidget* List1;

  // Line u becomes s and u's count (u a line of List1, after loading).
  void change(int u, const QString& s);
  // The open monitor, or null.
  static frmDebug* Loaded();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  std::unique_ptr<MonitorLines> lines_;
  bool loaded_ = false;
  bool unloaded_ = false;
};

}  // namespace livepos
