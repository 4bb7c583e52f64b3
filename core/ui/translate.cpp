#include "core/ui/translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

#include "core/messages.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/frmSplash.h"
#include "core/guard.h"

namespace core {
namespace {
const char kTagProperty[] = "Tag";


// Buttons, check and option boxes, group frames and windows: their caption is their own.
// A window with a caption: a top-level window or a child window of the
// multi-window area (its frame carries the caption).
bool HasWindowCaption(const QWidget* w) { return w && (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w)); }

bool IsWindowedCaptionKind(const QObject* o) {
  if (!o) return false;
  if (qobject_cast<const QAbstractButton*>(o) || qobject_cast<const QGroupBox*>(o)) return true;
  return HasWindowCaption(qobject_cast<const QWidget*>(o));
}

QString CaptionOf(const QObject* o) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(o)) return b->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(o)) return g->title();
  if (const auto* l = qobject_cast<const QLabel*>(o)) return l->text();
  if (const auto* a = qobject_cast<const QAction*>(o)) return a->text();
  if (const auto* m = qobject_cast<const QMenu*>(o)) return m->title();
  if (const auto* w = qobject_cast<const QWidget*>(o); HasWindowCaption(w)) return w->windowTitle();
  return {};
}

void SetCaptionOf(QObject* o, const QString& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(text);
  else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
  else if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
  else if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(text);
  else if (auto* w = qobject_cast<QWidget*>(o); HasWindowCaption(w)) w->setWindowTitle(text);
}

// Fonts whose name begins with "MS" are Windows faces without Arabic letters here.
void FixFont(QWidget* w) {
  QFont f = w->font();
  if (f.family().startsWith(QLatin1String("ms"), Qt::CaseInsensitive)) {
    f.setFamily(QStringLiteral("Sans Serif"));
    w->setFont(f);
  }
}

int32_t ActiveCodePage() {
  const int32_t cp = TextState().CodePage;
  return cp != 0 ? cp : 1256;
}

}  // namespace

void SetControlCaption(QObject* control, QString& text) {
  if (!control) return;
  const bool resolved = IsStoredCaption(text);
  if (resolved) text = ResolveScreenText(text);
  if (!IsWindowedCaptionKind(control)) {
    if (resolved) SetCaptionOf(control, text);
    return;
  }
  if (auto* w = qobject_cast<QWidget*>(control); w && !qobject_cast<QMainWindow*>(w)) FixFont(w);
  if (CaptionOf(control) != text) SetCaptionOf(control, text);
}

QString GetControlCaption(const QObject* control) {
  if (!IsWindowedCaptionKind(control)) return {};
  return CaptionOf(control).trimmed();
}

void TranslateMenus(QWidget* window) {
  if (!window) return;
  std::function<void(QMenu*, int)> walk = [&](QMenu* menu, int level) {
    RunGuarded([&] { menu->setTitle(ResolveScreenText(menu->title())); });
    for (QAction* a : menu->actions()) {
      RunGuarded([&] {
        if (!a->text().isEmpty()) a->setText(ResolveScreenText(a->text()));
        if (!a->toolTip().isEmpty()) a->setToolTip(ResolveScreenText(a->toolTip()));
      });
      if (a->menu() && level < 3) walk(a->menu(), level + 1);
    }
  };
  QMenuBar* bar = nullptr;
  if (auto* mw = qobject_cast<QMainWindow*>(window)) bar = mw->menuWidget() ? mw->menuBar() : nullptr;
  if (!bar) bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  if (!bar) return;
  for (QAction* a : bar->actions()) {
    RunGuarded([&] {
      if (!a->text().isEmpty()) a->setText(ResolveScreenText(a->text()));
    });
    if (a->menu()) walk(a->menu(), 2);
  }
}

void TranslateForm(QWidget* window) {
  if (!window) return;
  RunGuarded([] { LoadLanguage(); });
  if (window->property(kTagProperty).toString() == QLatin1String("U")) return;
  RunGuarded([&] {
    QString caption = window->windowTitle();
    SetControlCaption(window, caption);
  });
  window->setLayoutDirection(Qt::RightToLeft);
  const bool raiseFonts = ActiveCodePage() == 936 || ActiveCodePage() == 950 || ActiveCodePage() == 1256;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow()) continue;  // owned windows translate themselves when they load
    RunGuarded([&] {
      const QString caption = CaptionOf(w);
      if (IsStoredCaption(caption)) SetCaptionOf(w, ResolveScreenText(caption));
      if (IsStoredCaption(w->toolTip())) w->setToolTip(ResolveScreenText(w->toolTip()));
      if (raiseFonts) {
        QFont f = w->font();
        if (f.pointSize() > 0 && f.pointSize() < 10) {
          f.setPointSize(10);
          w->setFont(f);
        }
      }
      if (qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w) ||
          w->inherits("QLineEdit") || w->inherits("QTextEdit")) {
        FixFont(w);
      } else if (IsWindowedCaptionKind(w)) {
        QString text = CaptionOf(w);
        if (!text.isEmpty()) SetControlCaption(w, text);
      }
    });
  }
  // Actions that are not in a menu bar (toolbar commands, context menus).
  for (QAction* a : window->findChildren<QAction*>()) {
    RunGuarded([&] {
      if (IsStoredCaption(a->text())) a->setText(ResolveScreenText(a->text()));
      if (IsStoredCaption(a->toolTip())) a->setToolTip(ResolveScreenText(a->toolTip()));
    });
  }
  RunGuarded([&] { TranslateMenus(window); });
  window->setProperty(kTagProperty, QStringLiteral("U"));
}

void AddListItem(QWidget* list, const QString& text) {
  if (auto* c = qobject_cast<QComboBox*>(list)) c->addItem(text);
  else if (auto* l = qobject_cast<QListWidget*>(list)) l->addItem(text);
}

QString GetListItem(const QWidget* list, int32_t index) {
  if (const auto* c = qobject_cast<const QComboBox*>(list)) return index >= 0 && index < c->count() ? c->itemText(index) : QString();
  if (const auto* l = qobject_cast<const QListWidget*>(list))
    return index >= 0 && index < l->count() ? l->item(index)->text() : QString();
  return {};
}

void SetListItem(QWidget* list, int32_t index, const QString& text) {
  if (auto* c = qobject_cast<QComboBox*>(list)) {
    if (index >= 0 && index < c->count()) c->setItemText(index, text);
  } else if (auto* l = qobject_cast<QListWidget*>(list)) {
    if (index >= 0 && index < l->count()) l->item(index)->setText(text);
  }
}

namespace {

// A message box never reaches below the screen: when its text, wrapped as
// the box wraps long texts, would be taller than the screen leaves room for
// (a question naming hundreds of selected units), the text goes into a
// scroll area of that height, so the box and its buttons stay in reach.
void FitMessageBoxToScreen(QMessageBox& box) {
  QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!screen || !label || !grid) return;
  const QRect room = screen->availableGeometry();
  // The box's own rule for a long text: wrapped at half the screen, at most 500 pixels.
  const int textWidth = std::max(200, std::min(room.width() / 2, 500));
  // The title bar, the buttons and the margins.
  const int textHeight = std::max(100, room.height() - 160);
  const bool wrapped = label->wordWrap();
  label->setWordWrap(true);
  const int needed = label->heightForWidth(textWidth);
  label->setWordWrap(wrapped);
  if (needed <= textHeight) return;
  const int index = grid->indexOf(label);
  if (index < 0) return;
  int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
  grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  grid->removeWidget(label);
  auto* scroll = new QScrollArea(&box);
  scroll->setObjectName(QStringLiteral("MessageTextScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(label);
  scroll->setFixedSize(textWidth + scroll->verticalScrollBar()->sizeHint().width(), textHeight);
  grid->addWidget(scroll, row, column, rowSpan, columnSpan);
}

}  // namespace

void BindMessageBox() {
  SetMessageSink([](const QString& prompt, int32_t style) -> int32_t {
    // A message is never hidden behind the top-most splash window.
    RunGuarded([] { UnloadSplashWindow(); });
    QMessageBox box;
    box.setWindowTitle(TextState().ProgramTitle.isEmpty() ? QStringLiteral("Zavrel") : TextState().ProgramTitle);
    // Paths, names and numbers inside the Persian text keep their own order.
    // Plain text: a message quotes names and answers from outside (a file or
    // unit name, a server's reply), which are never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(BoxDisplayText(prompt));
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) CopyShownTextPlain(label);
    box.setLayoutDirection(Qt::RightToLeft);
    struct Button {
      QMessageBox::StandardButton qt;
      int32_t code;
    };
    std::vector<Button> buttons;
    switch (style & 7) {
      case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
      case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        break;
      case vbYesNoCancel:
        buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
      case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
      case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
      default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const Button& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    const size_t def = size_t((style & 768) / 256);
    if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
    switch (style & 112) {
      case vbCritical: box.setIcon(QMessageBox::Critical); break;
      case vbQuestion: box.setIcon(QMessageBox::Question); break;
      case vbExclamation: box.setIcon(QMessageBox::Warning); break;
      case vbInformation: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    FitMessageBoxToScreen(box);
    // The box has no owner (a window it belonged to could be deleted while it
    // is open, and it with it). Closed, it gives the keyboard back to the
    // window that was active when it opened and to the control that had it:
    // left to the window system, a floating window's question gave it to the
    // main window.
    const QPointer<QWidget> asking = QApplication::activeWindow();
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const int pressed = box.exec();
    box.hide();
    if (asking && asking->isVisible() && asking->isEnabled()) {
      asking->activateWindow();
      if (focused && focused->window() == asking && focused->isVisible() && focused->isEnabled())
        focused->setFocus(Qt::ActiveWindowFocusReason);
    }
    for (const Button& b : buttons)
      if (pressed == b.qt) return b.code;
    // Closed without a button: the cancel button of the style, else none.
    for (const Button& b : buttons)
      if (b.code == vbCancel) return vbCancel;
    return buttons.size() == 1 ? buttons[0].code : 0;
  });
}

}  // namespace core
