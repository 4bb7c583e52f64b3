#include "livepos/ui/frmDebug.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

#include <algorithm>

#include "core/settings.h"
#include "core/ui/bidi.h"
#include "core/ui/keypreview.h"
#include "core/ui/shell.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "livepos/liveposstate.h"
#include "livepos/monitorsettings.h"
#include "network/networkstate.h"

namespace livepos {
namespace {

const char kMonitorCaption[] = "$!06460645062706CC063406AF0631002006A9062706460627064400200647064506AF0627064606CC";  // shared channel monitor
constexpr int kTwips = 15;
frmDebug* g_loaded = nullptr;

// A fixed-width line as the log holds it, left to right: unit numbers,
// degrees and hemisphere words keep their columns (the right-to-left
// ordering moved them among each other).
QString ShownLine(const QString& line) { return core::LeftToRightIsolate(line); }

}  // namespace

frmDebug::frmDebug(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(QStringLiteral("frmDebug"));
  core::RegisterToolWindow(this, core::ToolWindow::Debug);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromLatin1(kMonitorCaption));
  resize(8910 / kTwips, 4380 / kTwips);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  // A line copied with Ctrl+C is the line as logged, without its isolate.
  core::CopyShownTextPlain(List1);
  List1->move(120 / kTwips, 120 / kTwips);
  QFont font(QStringLiteral("Courier New"), 9);
  font.setStyleHint(QFont::Monospace);
  font.setBold(true);
  List1->setFont(font);
  Form_Load();
}

frmDebug::~frmDebug() {
  Form_Unload();
  if (g_loaded == this) g_loaded = nullptr;
}

frmDebug* frmDebug::Loaded() { return g_loaded; }

void frmDebug::Form_Load() {
  core::TranslateForm(this);
  auto setting = [](const char* key) { return MonitorSetting(key).toInt(); };
  const int left = setting("DebugLeft"), top = setting("DebugTop"), width = setting("DebugWidth"),
            height = setting("DebugHeight");
  const QRect saved(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
  // The saved place is the inner rectangle: reused only with the title bar
  // above it on the screen.
  if (core::InnerPlaceIsOnScreens(saved, this)) setGeometry(saved);
  const int lastUnit = network::NetworkState().UnitCount;
  lines_ = std::make_unique<MonitorLines>(lastUnit);
  List1->setLayoutDirection(Qt::LeftToRight);
  for (int i = 0; i < lines_->Count(); ++i) List1->addItem(ShownLine(lines_->Line(i)));
  loaded_ = true;
  g_loaded = this;
}

void frmDebug::change(int u, const QString& s) {
  if (!loaded_ || !lines_->Change(u, s)) return;
  if (QListWidgetItem* item = List1->item(u)) item->setText(ShownLine(lines_->Line(u)));
}

void frmDebug::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  List1->resize(std::max(0, width() - 200 / kTwips), std::max(0, height() - 100 / kTwips));
}

void frmDebug::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QWidget::closeEvent(event);
}

void frmDebug::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  LivePosState().MonitorOpen = false;
  const QRect g = geometry();
  SaveMonitorSetting("DebugLeft", QString::number(g.x() * kTwips));
  SaveMonitorSetting("DebugTop", QString::number(g.y() * kTwips));
  SaveMonitorSetting("DebugWidth", QString::number(g.width() * kTwips));
  SaveMonitorSetting("DebugHeight", QString::number(g.height() * kTwips));
}

bool frmDebug::event(QEvent* event) {
  // The main window's keys do not run from this window.
  if (core::KeepOwnerKeysOut(event)) return true;
  return QWidget::event(event);
}

}  // namespace livepos
