#include "core/ui/windowplace.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/tabwalk.h"

namespace {

// The channel monitor saved DebugTop 10545 twips (703 px) on a taller
// screen; on 1366 x 768 its place lies partly below the bottom and is not
// reused. A place on a second screen is reused while that screen is there.
TEST(WindowPlace, OnlyAPlaceWhollyOnAScreenIsReused) {
  const QRect laptop(0, 0, 1366, 768), second(1366, 0, 1920, 1080);
  const struct {
    const char* name;
    QRect place;
    QList<QRect> screens;
    bool reused;
  } cases[] = {
      {"inside", QRect(100, 100, 594, 292), {laptop}, true},
      {"below the bottom", QRect(100, 703, 594, 292), {laptop}, false},
      {"left of the screen", QRect(-300, 100, 594, 292), {laptop}, false},
      {"on a screen that is gone", QRect(1500, 100, 594, 292), {laptop}, false},
      {"on the second screen", QRect(1500, 100, 594, 292), {laptop, second}, true},
      {"across both screens", QRect(1200, 100, 594, 292), {laptop, second}, false},
      {"no size", QRect(100, 100, 0, 0), {laptop}, false},
      {"no screens", QRect(100, 100, 10, 10), {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(core::PlaceFitsScreens(c.place, c.screens), c.reused) << c.name;
}

// A window restored from its inner rectangle keeps the place only where its
// title bar (20 px here) lies on the work area: a top of 0 saved on another
// machine put the bar above the screen, out of reach of the pointer.
TEST(WindowPlace, AnInnerPlaceIsReusedOnlyWithItsTitleBarOnTheWorkArea) {
  const core::ScreenArea laptop{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)};
  const core::ScreenArea topPanel{QRect(0, 0, 1366, 768), QRect(0, 27, 1366, 741)};
  const core::ScreenArea leftDock{QRect(0, 0, 1366, 768), QRect(64, 0, 1302, 768)};
  const core::ScreenArea second{QRect(1366, 0, 1920, 1080), QRect(1366, 0, 1920, 1040)};
  const struct {
    const char* name;
    QRect inner;
    QList<core::ScreenArea> screens;
    bool reused;
  } cases[] = {
      {"title bar on the screen", QRect(100, 20, 600, 400), {laptop}, true},
      {"top of 0: title bar above the screen", QRect(100, 0, 600, 400), {laptop}, false},
      {"title bar half above the screen", QRect(100, 10, 600, 400), {laptop}, false},
      {"title bar under a top panel", QRect(100, 30, 600, 400), {topPanel}, false},
      {"below a top panel", QRect(100, 47, 600, 400), {topPanel}, true},
      {"partly behind a dock at the left", QRect(0, 40, 600, 400), {leftDock}, true},
      {"wholly behind a dock at the left", QRect(0, 40, 60, 400), {leftDock}, false},
      {"bottom in the task bar", QRect(100, 400, 600, 360), {laptop}, true},
      {"below the bottom", QRect(100, 703, 600, 292), {laptop}, false},
      {"on the second screen", QRect(1500, 20, 600, 400), {laptop, second}, true},
      {"on a second screen that is gone", QRect(1500, 20, 600, 400), {laptop}, false},
      {"second screen's top of 0", QRect(1500, 0, 600, 400), {laptop, second}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(core::InnerPlaceFitsScreens(c.inner, 20, c.screens), c.reused) << c.name;
}

// A saved place off the screens (the link window's, saved on a monitor
// since unplugged) is moved inside the main screen's work area, wherever
// that screen lies: a main screen right of another monitor or below it had
// the window clamped as if it stood at 0, 0, onto the other monitor or
// between the two, out of sight.
TEST(WindowPlace, APlaceOffTheScreensIsMovedOntoTheMainScreen) {
  const QRect left(0, 0, 1280, 1024), right(1280, 0, 1366, 768), rightWork(1280, 0, 1366, 728);
  const QRect above(0, 0, 1280, 1024), below(0, 1024, 1920, 1080), belowWork(0, 1024, 1920, 1040);
  const QSize link(705, 500);
  const struct {
    const char* name;
    QPoint saved;
    QList<QRect> screens;
    QRect mainArea;
    QPoint opened;
  } cases[] = {
      {"on the left monitor: kept", QPoint(100, 100), {left, right}, rightWork, QPoint(100, 100)},
      {"past the main screen's right", QPoint(3000, 100), {left, right}, rightWork, QPoint(1280 + 1366 - 705, 100)},
      {"below the main screen", QPoint(1500, 600), {left, right}, rightWork, QPoint(1500, 728 - 500)},
      {"on a monitor gone", QPoint(-1500, 200), {right}, rightWork, QPoint(1280, 200)},
      {"above the main screen, monitor gone", QPoint(1000, 200), {below}, belowWork, QPoint(1000, 1024)},
      {"between two screens", QPoint(1000, 800), {above, below}, belowWork, QPoint(1000, 1024)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::PlaceKeptOnScreens(QRect(c.saved, link), c.screens, c.mainArea), c.opened) << c.name;
}

// A window opening at a size of its own keeps it and its place where its
// frame fits the work area; a larger one is made as large as the area less
// its frame and moved inside, its title bar on the area.
TEST(WindowPlace, AWindowLargerThanTheWorkAreaOpensWithinIt) {
  const QSize frame(8, 24);  // borders, and a title bar above
  const struct {
    const char* name;
    QRect area;
    QPoint corner;
    QSize inner, openedInner;
    QPoint opened;
  } cases[] = {
      {"fits: as asked", QRect(0, 0, 1366, 768), QPoint(383, 184), QSize(600, 400), QSize(600, 400), QPoint(383, 184)},
      {"683 x 384: the top above the screen", QRect(0, 0, 683, 384), QPoint(41, -8), QSize(600, 400),
       QSize(600, 360), QPoint(41, 0)},
      {"512 x 285 below a panel", QRect(0, 15, 512, 285), QPoint(-44, 0), QSize(600, 400), QSize(504, 261),
       QPoint(0, 15)},
      {"fits but past the right edge", QRect(0, 0, 683, 384), QPoint(200, 10), QSize(600, 300), QSize(600, 300),
       QPoint(75, 10)},
  };
  for (const auto& c : cases) {
    const core::WindowOpening o = core::OpeningWithinArea(c.inner, c.corner, frame, c.area);
    EXPECT_EQ(o.inner, c.openedInner) << c.name;
    EXPECT_EQ(o.corner, c.opened) << c.name;
  }
}

// A shown dialog that grows (the best-site dialog's waypoint mode) is kept
// in the room by its inner rectangle, and moved by its frame's corner. On a
// 1,366 x 768 screen at a scale of 1.5 (910 x 512) under a title bar of 14
// pixels the frame's corner was taken for the inner corner: the dialog went
// down by its title bar, its foot with Draw and Cancel at 522, below the
// screen.
TEST(WindowPlace, AShownDialogIsKeptInTheRoomByItsInnerRectangle) {
  const QRect room = QRect(0, 0, 910, 512).adjusted(4, 28, -4, -4);  // a title bar of 24 and borders of 4
  const QPoint frameToInner(1, 14);                                  // the window manager's border and title bar
  const struct {
    const char* name;
    QRect inner;
    QSize keptInner;
    QPoint keptCorner;
  } cases[] = {
      {"fits: left as it is", QRect(QPoint(237, 60), QSize(449, 400)), QSize(449, 400), QPoint(236, 46)},
      {"grown under the top: moved down to the room", QRect(QPoint(237, 15), QSize(449, 480)), QSize(449, 480),
       QPoint(236, 14)},
      {"grown past the foot: moved up", QRect(QPoint(237, 100), QSize(449, 480)), QSize(449, 480), QPoint(236, 14)},
      {"taller than the room: as high as it", QRect(QPoint(237, 40), QSize(449, 641)), QSize(449, 480),
       QPoint(236, 14)},
      {"past the right edge: moved left", QRect(QPoint(700, 60), QSize(449, 400)), QSize(449, 400),
       QPoint(456, 46)},
  };
  for (const auto& c : cases) {
    const QRect frame(c.inner.topLeft() - frameToInner, c.inner.size() + QSize(2, 15));
    const core::WindowOpening kept = core::ShownWindowWithinRoom(frame, c.inner, room);
    EXPECT_EQ(kept.inner, c.keptInner) << c.name;
    EXPECT_EQ(kept.corner, c.keptCorner) << c.name;
    // The frame, and with it the title bar, lies on the screen.
    const QRect keptFrame(kept.corner, kept.inner + QSize(2, 15));
    EXPECT_TRUE(QRect(0, 0, 910, 512).contains(keptFrame)) << c.name << " foot at " << keptFrame.bottom();
  }
}

// A dialog taller than the work area is made as high as the area and kept
// inside it; one that fits is only moved inside.
TEST(WindowPlace, ADialogIsFittedInsideTheWorkArea) {
  const QRect work(0, 0, 1366, 728);
  EXPECT_EQ(core::FitRectInside(QRect(400, 300, 500, 900), work), QRect(400, 0, 500, 728));
  EXPECT_EQ(core::FitRectInside(QRect(1000, 600, 500, 200), work), QRect(866, 528, 500, 200));
  EXPECT_EQ(core::FitRectInside(QRect(-50, -20, 300, 200), work), QRect(0, 0, 300, 200));
  EXPECT_EQ(core::FitRectInside(QRect(10, 10, 300, 200), work), QRect(10, 10, 300, 200));
}

// A fixed-size dialog (its layout holds it at its size) taller than the
// screen: centred on the screen, it was left taller than the work area, its
// OK below the bottom edge. Its contents now scroll inside a dialog of the
// area's height, OK can be scrolled into sight, and the controls keep their
// names and stay shown. A dialog that fits is left as it was.
TEST(WindowPlace, AFixedSizeDialogTallerThanTheScreenScrollsItsControlsIntoReach) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  const auto make = [](int rows) {
    auto dialog = std::make_unique<QDialog>();
    auto* grid = new QGridLayout(dialog.get());
    grid->setSizeConstraint(QLayout::SetFixedSize);
    for (int r = 0; r < rows; ++r) {
      auto* line = new QLabel(QStringLiteral("line %1").arg(r), dialog.get());
      line->setFixedHeight(30);
      grid->addWidget(line, r, 0);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog.get());
    ok->setObjectName(QStringLiteral("Command1"));
    grid->addWidget(ok, rows, 0);
    return dialog;
  };
  auto tall = make(area.height() / 30 + 10);
  tall->adjustSize();
  ASSERT_GT(tall->height(), area.height());
  // Fitted while it shows, as a dialog that lays itself out when shown is.
  tall->show();
  core::CentreDialogOnScreen(tall.get(), area.center());
  QApplication::processEvents();
  EXPECT_LE(tall->height(), area.height());
  EXPECT_TRUE(area.contains(tall->geometry())) << tall->y() << " " << tall->height();
  auto* ok = tall->findChild<QPushButton*>(QStringLiteral("Command1"));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isVisible());
  ok->setFocus();
  QApplication::processEvents();
  auto* scroll = tall->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  scroll->ensureWidgetVisible(ok);
  const QRect okInDialog(ok->mapTo(tall.get(), QPoint(0, 0)), ok->size());
  EXPECT_TRUE(tall->rect().contains(okInDialog)) << okInDialog.y() << " in " << tall->height();

  auto small = make(3);
  small->adjustSize();
  const QSize before = small->size();
  core::CentreDialogOnScreen(small.get(), area.center());
  EXPECT_EQ(small->size(), before);
  EXPECT_EQ(small->findChild<QScrollArea*>(), nullptr);
  EXPECT_EQ(small->findChild<QPushButton*>()->parentWidget(), small.get());
}


// A dialog whose controls scroll opens with the focus on its first box, and
// Tab walks its controls only: the scroll area took the focus first, so the
// typing went nowhere and the arrow keys scrolled the dialog.
TEST(WindowPlace, AScrolledDialogOpensOnItsFirstBox) {
  QDialog dialog;
  auto* grid = new QGridLayout(&dialog);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  auto* first = new QLineEdit(&dialog);
  grid->addWidget(first, 0, 0);
  for (int r = 1; r < 30; ++r) {
    auto* line = new QLabel(QStringLiteral("line %1").arg(r), &dialog);
    line->setFixedHeight(30);
    grid->addWidget(line, r, 0);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  grid->addWidget(ok, 30, 0);
  ASSERT_TRUE(core::ScrollDialogContentsWithin(&dialog, QSize(400, 300)));
  const std::vector<QWidget*> reached = testsupport::TabWalk(&dialog);
  EXPECT_EQ(QApplication::focusWidget(), first);
  EXPECT_EQ(reached, (std::vector<QWidget*>{ok}));
  // The area still brings the control Tab reaches into view.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(first, &tab);
  ASSERT_EQ(QApplication::focusWidget(), ok);
  EXPECT_TRUE(dialog.rect().contains(QRect(ok->mapTo(&dialog, QPoint(0, 0)), ok->size())));
}

// Tab brings the control it reaches into view across the dialog as well as
// down it, laid out left to right or right to left: right to left, the area
// scrolled to where the control would stand in a left-to-right layout, and a
// box at the dialog's far side took the focus out of sight.
TEST(WindowPlace, TabBringsEachControlOfAScrolledDialogIntoViewInBothDirections) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    QDialog dialog;
    dialog.setLayoutDirection(direction);
    auto* grid = new QGridLayout(&dialog);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Four rows of five boxes, each row far wider and the rows far higher
    // than the room.
    std::vector<QLineEdit*> boxes;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c) {
        auto* box = new QLineEdit(&dialog);
        box->setFixedSize(150, 120);
        grid->addWidget(box, r, c);
        boxes.push_back(box);
      }
    ASSERT_TRUE(core::ScrollDialogContentsWithin(&dialog, QSize(400, 300)));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
    boxes.front()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    auto* scroll = dialog.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    const QRect view(QPoint(0, 0), scroll->viewport()->size());
    for (size_t i = 1; i < boxes.size(); ++i) {
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QApplication::sendEvent(QApplication::focusWidget(), &tab);
      QApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), boxes[i]) << i;
      const QRect at(boxes[i]->mapTo(scroll->viewport(), QPoint(0, 0)), boxes[i]->size());
      EXPECT_TRUE(view.contains(at)) << "box " << i << " at " << at.x() << "," << at.y() << " in a view of "
                                     << view.width() << " x " << view.height();
    }
  }
}

// A dialog only a little higher than the room with its window margins
// (1,366 x 768 at a scale of 1.25: the polar coverage dialog 583 high in a
// room of 582) has its controls in a scroll area, where the margins are a
// control's, smaller: they fit there, and the dialog is as large as they are,
// no bar and no blank room for one beside them. It was made wider by a
// bar's room that stayed empty.
TEST(WindowPlace, AScrolledDialogWhoseControlsFitTheRoomHasNoBarNorRoomForOne) {
  QDialog dialog;
  auto* grid = new QGridLayout(&dialog);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  auto* label = new QLabel(QStringLiteral("controls"), &dialog);
  label->setFixedSize(300, 200);
  grid->addWidget(label, 0, 0);
  grid->activate();
  const QSize least = dialog.minimumSizeHint();
  const QMargins window = grid->contentsMargins();
  // Past the room by one pixel with the window's margins.
  const QSize room(least.width() + 100, least.height() - 1);
  ASSERT_TRUE(core::ScrollDialogContentsWithin(&dialog, room));
  dialog.show();
  QApplication::processEvents();
  auto* scroll = dialog.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  const QMargins inside = scroll->widget()->layout()->contentsMargins();
  ASSERT_LT(inside.top() + inside.bottom(), window.top() + window.bottom() - 1)
      << "the margins inside the area are not smaller";
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_EQ(scroll->viewport()->size(), scroll->widget()->size());
  EXPECT_LE(dialog.height(), room.height());
}

// The wheel over a dialog whose controls scroll is meant for the scrolling:
// over a list box or a number box it chose another entry or changed the
// number (a study's unit, a height) while the dialog stood still. Such a box
// takes the wheel only once it has the focus, as the window library's do.
TEST(WindowPlace, TheWheelOverABoxOfAScrolledDialogScrollsTheDialog) {
  QDialog dialog;
  auto* grid = new QGridLayout(&dialog);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  auto* list = new QComboBox(&dialog);
  list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  auto* number = new QSpinBox(&dialog);
  number->setValue(5);
  grid->addWidget(list, 0, 0);
  grid->addWidget(number, 1, 0);
  for (int r = 2; r < 30; ++r) {
    auto* line = new QLabel(QStringLiteral("line %1").arg(r), &dialog);
    line->setFixedHeight(30);
    grid->addWidget(line, r, 0);
  }
  dialog.show();
  QApplication::processEvents();
  ASSERT_TRUE(core::ScrollDialogContentsWithin(&dialog, QSize(400, 300)));
  QApplication::processEvents();
  auto* scroll = dialog.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // To the box, as the window system's wheel reaches it from its text line
  // (a sent wheel event does not travel up to the parent).
  const auto wheel = [](QWidget* over) {
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &e);
  };
  dialog.setFocus();
  for (QWidget* box : {static_cast<QWidget*>(list), static_cast<QWidget*>(number)}) {
    const int before = bar->value();
    wheel(box);
    EXPECT_GT(bar->value(), before) << box->metaObject()->className();
    bar->setValue(0);
  }
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(number->value(), 5);
  // The window system gives the focus to a box that takes it by the wheel
  // before the box sees the wheel: none does.
  for (QWidget* box : {static_cast<QWidget*>(list), static_cast<QWidget*>(number)})
    EXPECT_NE(box->focusPolicy(), Qt::WheelFocus) << box->metaObject()->className();
  // With the focus, the box takes the wheel.
  number->setFocus();
  QApplication::processEvents();
  if (number->hasFocus()) {
    wheel(number);
    EXPECT_EQ(number->value(), 4);
  }
}

}  // namespace
