#include "core/ui/windowplace.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace core {
namespace {

// In a dialog whose controls scroll, the wheel over a list or number box
// that has not the focus scrolls the dialog: the box under the pointer as it
// scrolls by was not what the user turned the wheel for.
class WheelScrollsTheDialog : public QObject {
 public:
  explicit WheelScrollsTheDialog(QScrollArea* scroll) : QObject(scroll), scroll_(scroll) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    auto* box = qobject_cast<QWidget*>(watched);
    if (!box || box->hasFocus()) return false;
    QCoreApplication::sendEvent(scroll_->viewport(), event);
    return true;
  }

 private:
  QScrollArea* scroll_;
};

void LetTheWheelScroll(QScrollArea* scroll, QWidget* contents) {
  auto* filter = new WheelScrollsTheDialog(scroll);
  QList<QWidget*> boxes;
  for (QComboBox* b : contents->findChildren<QComboBox*>()) boxes.append(b);
  for (QAbstractSpinBox* b : contents->findChildren<QAbstractSpinBox*>()) boxes.append(b);
  for (QWidget* box : boxes) {
    // The wheel no longer gives them the focus: a click or Tab does.
    if (box->focusPolicy() == Qt::WheelFocus) box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(filter);
  }
}

// The dialog's scroll area: Tab brings the control it reaches into view,
// across as well as down, in either direction. The window library's own
// bringing into view takes the scroll bar's value for the distance from the
// contents' left edge, which holds left to right only: right to left the bar
// counts from the right edge, and a box at the dialog's far side took the
// focus out of sight.
class DialogScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  bool focusNextPrevChild(bool next) override {
    if (!QWidget::focusNextPrevChild(next)) return false;
    if (QWidget* focused = focusWidget()) BringIntoView(focused);
    return true;
  }

 private:
  // The least scrolling that shows the control whole (its start, when it is
  // larger than the view).
  void BringIntoView(QWidget* control) {
    QWidget* contents = widget();
    if (!contents || !contents->isAncestorOf(control)) return;
    const QRect at(control->mapTo(contents, QPoint(0, 0)), control->size());
    const QSize view = viewport()->size();
    // Where the view's edge must come, in the contents' own coordinates.
    const auto start = [](int shown, int extent, int first, int size) {
      if (size > extent || first < shown) return first;
      if (first + size > shown + extent) return first + size - extent;
      return shown;
    };
    const QPoint shown = -contents->pos();
    const int left = start(shown.x(), view.width(), at.x(), at.width());
    const int top = start(shown.y(), view.height(), at.y(), at.height());
    // Right to left, the bar's value is the distance of the view's right
    // edge from the contents' right edge.
    horizontalScrollBar()->setValue(isRightToLeft() ? contents->width() - view.width() - left : left);
    verticalScrollBar()->setValue(top);
  }
};

QRect& DialogWorkAreaForTests() {
  static QRect area;
  return area;
}

}  // namespace

void SetDialogWorkAreaForTests(const QRect& area) { DialogWorkAreaForTests() = area; }

bool PlaceFitsScreens(const QRect& place, const QList<QRect>& screens) {
  if (place.width() <= 0 || place.height() <= 0) return false;
  for (const QRect& s : screens)
    if (s.contains(place)) return true;
  return false;
}

bool PlaceIsOnScreens(const QRect& place) {
  QList<QRect> screens;
  for (const QScreen* s : QGuiApplication::screens())
    if (s) screens.append(s->geometry());
  return PlaceFitsScreens(place, screens);
}

bool InnerPlaceFitsScreens(const QRect& inner, int titleBar, const QList<ScreenArea>& screens) {
  if (inner.width() <= 0 || inner.height() <= 0) return false;
  // Enough of the title bar to take it by with the pointer.
  constexpr int kGrabWidth = 100;
  const QRect title(inner.left(), inner.top() - titleBar, inner.width(), titleBar);
  for (const ScreenArea& s : screens) {
    if (!s.geometry.contains(inner)) continue;
    if (titleBar <= 0) return true;
    const QRect grab = title & s.workArea;
    if (grab.height() == titleBar && grab.width() >= std::min(title.width(), kGrabWidth)) return true;
  }
  return false;
}

bool InnerPlaceIsOnScreens(const QRect& inner, const QWidget* window) {
  QList<ScreenArea> screens;
  for (const QScreen* s : QGuiApplication::screens())
    if (s) screens.append(ScreenArea{s->geometry(), s->availableGeometry()});
  // The window manager draws the title bar, of a height unknown before the
  // window is shown: asked is the lower half of one as high as the style
  // draws it, enough to take it by, and no more than any manager's bar, so
  // that a window the user put at the top of the screen keeps its place.
  const int title = window && window->style() ? window->style()->pixelMetric(QStyle::PM_TitleBarHeight) : 24;
  return InnerPlaceFitsScreens(inner, std::max(1, title / 2), screens);
}

QRect FitRectInside(const QRect& place, const QRect& area) {
  QRect r(place.topLeft(), place.size().boundedTo(area.size()));
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  return r;
}

QPoint PlaceKeptOnScreens(const QRect& place, const QList<QRect>& screens, const QRect& mainArea) {
  if (PlaceFitsScreens(place, screens) || mainArea.isEmpty()) return place.topLeft();
  return FitRectInside(place, mainArea).topLeft();
}

namespace {

// What a window's frame adds around its inner size: known once it is shown;
// before, a title bar as high as the style draws one above, and borders
// around as the dialogs' room allows for (a window moved in by its inner
// width alone reached past the screen's edge by its borders).
QSize FrameExtra(const QWidget* window) {
  const QSize known = window->frameGeometry().size() - window->size();
  if (known != QSize(0, 0)) return known;
  constexpr int kBorder = 4;
  const int title = window->style() ? window->style()->pixelMetric(QStyle::PM_TitleBarHeight) : 30;
  return QSize(2 * kBorder, title + kBorder);
}

}  // namespace

QPoint SavedPlaceKeptOnScreens(const QWidget* window, const QPoint& saved) {
  if (!window) return saved;
  QRect mainArea(0, 0, 1920, 1080);
  if (const QScreen* s = QGuiApplication::primaryScreen()) mainArea = s->availableGeometry();
  QList<QRect> screens;
  for (const QScreen* s : QGuiApplication::screens())
    if (s) screens.append(s->geometry());
  return PlaceKeptOnScreens(QRect(saved, window->size() + FrameExtra(window)), screens, mainArea);
}

WindowOpening OpeningWithinArea(const QSize& inner, const QPoint& corner, const QSize& frameExtra, const QRect& area) {
  const QRect frame(corner, inner + frameExtra);
  if (area.isEmpty() || area.contains(frame)) return {inner, corner};
  const QRect fitted = FitRectInside(frame, area);
  return {(fitted.size() - frameExtra).expandedTo(QSize(1, 1)), fitted.topLeft()};
}

void OpenWithinWorkArea(QWidget* window, const QSize& inner, const QPoint& corner) {
  if (!window) return;
  QRect area = DialogWorkAreaForTests();
  if (area.isNull())
    if (const QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
  const WindowOpening opening = OpeningWithinArea(inner, corner, FrameExtra(window), area);
  window->resize(opening.inner);
  window->move(opening.corner);
}

QRect WorkAreaAt(const QPoint& at) {
  if (!DialogWorkAreaForTests().isNull()) return DialogWorkAreaForTests();
  const QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

namespace {

// The work area of the screen at a point, less the frame the window manager
// adds: the title bar above, borders around.
QRect DialogRoomAt(const QWidget* dialog, const QPoint& at) {
  const QRect available = WorkAreaAt(at);
  if (available.isNull()) return {};
  const int title = dialog->style() ? dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight) : 30;
  return available.adjusted(4, title + 4, -4, -4);
}

// Centres the dialog at its present size on the point, inside the room; its
// contents scroll when its layout will not shrink to the room.
void PlaceDialogWithin(QWidget* dialog, const QPoint& centre, const QRect& work) {
  ScrollDialogContentsWithin(dialog, work.size());
  QRect wanted(QPoint(0, 0), dialog->size());
  wanted.moveCenter(centre);
  const QRect fitted = FitRectInside(wanted, work);
  if (fitted.size() != dialog->size())
    dialog->resize(fitted.size().expandedTo(dialog->minimumSizeHint().boundedTo(work.size())));
  dialog->move(fitted.topLeft());
}

QPoint OwnerCentre(const QWidget* dialog, const QWidget* owner) {
  const QWidget* over = owner ? owner->window() : nullptr;
  if (over && over->isVisible()) return over->geometry().center();
  const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().center() : QPoint();
}

// A dialog whose controls already scroll (ScrollDialogContentsWithin) is
// made as large as its controls ask, no larger than the room, the bars added
// across the sides that still scroll: laid out at its own size hint, it took
// the scroll area's, far smaller, and a mode that fitted the screen again
// scrolled both ways. False for a dialog whose controls do not scroll.
bool FitScrolledDialogToItsContents(QWidget* dialog, const QSize& room) {
  auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("ScrollWithin"), Qt::FindDirectChildrenOnly);
  QWidget* contents = scroll ? scroll->widget() : nullptr;
  if (!contents) return false;
  if (contents->layout()) contents->layout()->activate();
  const QSize wanted = contents->sizeHint().expandedTo(contents->minimumSizeHint());
  const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
  QSize size = wanted;
  if (wanted.height() > room.height()) size.rwidth() += bar;
  if (wanted.width() > room.width()) size.rheight() += bar;
  size = size.boundedTo(room);
  if (dialog->minimumSize() == dialog->maximumSize()) dialog->setFixedSize(size);
  else dialog->resize(size);
  return true;
}

}  // namespace

void CentreDialogOnScreen(QWidget* dialog, const QPoint& centre) {
  if (!dialog) return;
  dialog->adjustSize();
  const QRect work = DialogRoomAt(dialog, centre);
  if (work.isEmpty()) return;
  PlaceDialogWithin(dialog, centre, work);
}

void CentreDialogOverOwner(QWidget* dialog, const QWidget* owner) {
  if (!dialog) return;
  CentreDialogOnScreen(dialog, OwnerCentre(dialog, owner));
}

bool FitDialogLargerThanTheScreen(QWidget* dialog, const QWidget* owner) {
  if (!dialog) return false;
  const QPoint centre = OwnerCentre(dialog, owner);
  const QRect work = DialogRoomAt(dialog, centre);
  if (work.isEmpty() || (dialog->width() <= work.width() && dialog->height() <= work.height())) return false;
  PlaceDialogWithin(dialog, centre, work);
  return true;
}

void KeepShownDialogOnScreen(QWidget* dialog) {
  if (!dialog || !dialog->isVisible()) return;
  const QRect work = DialogRoomAt(dialog, dialog->geometry().center());
  if (work.isEmpty()) return;
  if (!FitScrolledDialogToItsContents(dialog, work.size())) {
    dialog->adjustSize();
    ScrollDialogContentsWithin(dialog, work.size());
  }
  // Shown, the dialog's place is its frame's corner, above and left of its
  // inner rectangle by the title bar and border the window manager drew.
  const WindowOpening kept = ShownWindowWithinRoom(dialog->frameGeometry(), dialog->geometry(), work);
  if (kept.inner != dialog->size())
    dialog->resize(kept.inner.expandedTo(dialog->minimumSizeHint().boundedTo(work.size())));
  if (kept.corner != dialog->pos()) dialog->move(kept.corner);
}

WindowOpening ShownWindowWithinRoom(const QRect& frame, const QRect& inner, const QRect& room) {
  const QRect fitted = FitRectInside(inner, room);
  return {fitted.size(), frame.topLeft() + (fitted.topLeft() - inner.topLeft())};
}

bool ScrollDialogContentsWithin(QWidget* dialog, const QSize& room) {
  if (!dialog || room.isEmpty()) return false;
  QLayout* contents = dialog->layout();
  if (!contents || dialog->findChild<QScrollArea*>(QStringLiteral("ScrollWithin"), Qt::FindDirectChildrenOnly))
    return false;
  contents->activate();
  // What the dialog cannot be made smaller than: its fixed size, or the
  // least its layout allows.
  const QSize least = dialog->minimumSize().expandedTo(dialog->minimumSizeHint());
  if (least.width() <= room.width() && least.height() <= room.height()) return false;
  const QSize wanted = dialog->size().expandedTo(least);
  const QMargins window = contents->contentsMargins();
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("ScrollWithinContents"));
  inner->setLayout(contents);  // takes the layout, and its controls with it, from the dialog
  auto* scroll = new DialogScrollArea(dialog);
  scroll->setObjectName(QStringLiteral("ScrollWithin"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The area itself takes no focus: the dialog opens on its first box, and
  // Tab walks the controls (the area still scrolls each one into view).
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidgetResizable(true);
  scroll->setWidget(inner);
  LetTheWheelScroll(scroll, inner);
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  // Made while the dialog may be showing already: shown explicitly.
  inner->show();
  scroll->show();
  // Inside the area the layout's margins are a control's, smaller than a
  // window's: the controls want that much less. Measured with the window's
  // margins, a dialog a few pixels higher than the room was given a bar's
  // room beside controls that fitted, and it stayed empty.
  const QMargins inside = contents->contentsMargins();
  const QSize smaller = wanted - QSize(std::max(0, window.left() + window.right() - inside.left() - inside.right()),
                                       std::max(0, window.top() + window.bottom() - inside.top() - inside.bottom()));
  // Room for the scroll bar across the side that scrolls.
  const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
  QSize size = smaller;
  if (smaller.height() > room.height()) size.rwidth() += bar;
  if (smaller.width() > room.width()) size.rheight() += bar;
  size = size.boundedTo(room);
  const bool fixed = dialog->minimumSize() == dialog->maximumSize() && !dialog->minimumSize().isEmpty();
  dialog->setMinimumSize(0, 0);
  dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (fixed) dialog->setFixedSize(size);
  else dialog->resize(size);
  return true;
}

namespace {

constexpr char kWholeFileName[] = "wholeFileName";

// The label's file name cut in its middle to the label's width.
void FitFileName(QLabel* label) {
  const QString whole = label->property(kWholeFileName).toString();
  const int room = std::max(1, label->contentsRect().width() - 2 * label->margin());
  label->setText(label->fontMetrics().elidedText(whole, Qt::ElideMiddle, room));
}

// Fits the name again when the label's width or font changes.
class FileNameFit : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
      FitFileName(static_cast<QLabel*>(watched));
    return false;
  }
};

}  // namespace

void ShowFileNameFitted(QLabel* label, const QString& name) {
  if (!label->property(kWholeFileName).isValid()) {
    // The label's width is its layout's, whatever the name.
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    label->setTextFormat(Qt::PlainText);
    label->installEventFilter(new FileNameFit(label));
  }
  label->setProperty(kWholeFileName, name);
  label->setToolTip(name.isEmpty() ? QString() : Qt::convertFromPlainText(name, Qt::WhiteSpaceNoWrap));
  FitFileName(label);
}

}  // namespace core
