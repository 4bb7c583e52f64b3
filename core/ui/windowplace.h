#pragma once
// Where a window saved its place last time, and whether that place is still
// fit to open it at: every window that restores a saved place asks here, so
// a place on a screen that is gone (a second monitor unplugged, a smaller
// screen) never opens a window out of sight.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QLabel;
class QString;
class QWidget;

namespace core {

// A saved place (pixels) is reused only when it has a size and lies wholly
// on one of the screens (their geometries, pixels).
bool PlaceFitsScreens(const QRect& place, const QList<QRect>& screens);

// The same against the screens the program runs on now.
bool PlaceIsOnScreens(const QRect& place);

// A screen's whole rectangle and its work area (less its panels and task
// bars), pixels.
struct ScreenArea {
  QRect geometry, workArea;
};

// A place saved as a window's inner rectangle (the frame's title bar stands
// above it, at least titleBar pixels high) is reused only when the window
// lies wholly on one screen and its title bar on that screen's work area,
// over a width the pointer can take it by: a window opened with its title
// bar above the screen's top (a saved top of 0) could neither be moved nor
// closed from its frame.
bool InnerPlaceFitsScreens(const QRect& inner, int titleBar, const QList<ScreenArea>& screens);

// The same against the screens the program runs on now, for the lower half
// of a title bar as high as the window's style draws one.
bool InnerPlaceIsOnScreens(const QRect& inner, const QWidget* window);

// A window's rectangle made to fit the area: no larger than it, and moved
// inside it.
QRect FitRectInside(const QRect& place, const QRect& area);

// Where a window with a saved place (its frame, pixels) opens: there when
// it lies wholly on one of the screens, else moved inside the main screen's
// work area, wherever that screen lies among the screens.
QPoint PlaceKeptOnScreens(const QRect& place, const QList<QRect>& screens, const QRect& mainArea);

// The same for a window about to open at a saved corner (its frame's top
// left), against the screens the program runs on now: judged with the
// window's frame, which the saved corner places; before the window is
// first shown its frame is not known, and a title bar as high as the style
// draws one stands above the inner area, with borders of a few pixels
// around.
QPoint SavedPlaceKeptOnScreens(const QWidget* window, const QPoint& saved);

// A window about to open at an inner size of its own with its frame's
// corner at `corner` (pixels), its frame adding `frameExtra` around the
// inner size: where that frame lies wholly on the work area it opens so;
// one larger (a 600 x 400 window on a screen of 683 x 384 at a scale of 2)
// is made no larger than the area less its frame and moved inside it, so
// its title bar is on the screen.
struct WindowOpening {
  QSize inner;
  QPoint corner;
};
WindowOpening OpeningWithinArea(const QSize& inner, const QPoint& corner, const QSize& frameExtra, const QRect& area);

// The same for a window not shown yet, on the main screen's work area (the
// dialogs' work area in tests): its frame guessed as SavedPlaceKeptOnScreens
// guesses it. Resizes and moves the window.
void OpenWithinWorkArea(QWidget* window, const QSize& inner, const QPoint& corner);

// The work area of the screen at a point (the main screen's where no screen
// is there; the dialogs' work area in tests), pixels.
QRect WorkAreaAt(const QPoint& at);

// Lays a dialog out at its own size, centres it on the point and keeps it
// inside the work area of the screen there (the title bar included): a
// dialog taller than the screen is made as high as the area allows, its
// contents scrolling when its layout will not shrink (below).
void CentreDialogOnScreen(QWidget* dialog, const QPoint& centre);

// The same centred over the owner's window, or on the screen without one.
void CentreDialogOverOwner(QWidget* dialog, const QWidget* owner);

// A dialog made at a size of its own keeps it, and the place the window
// manager gives it, where it fits the work area with its title bar; one
// larger than that (600 pixels high on a 1024 x 600 screen) is centred over
// the owner inside the work area, at most as large, its contents scrolling
// when its layout will not shrink (below). True when it was fitted.
bool FitDialogLargerThanTheScreen(QWidget* dialog, const QWidget* owner);

// A dialog already showing whose controls change (a mode that shows more of
// them) is laid out at its new size and kept inside the work area of its
// screen, its title bar included: moved up or left only as far as it must,
// its contents scrolling when it is taller than the area. Left alone while
// it is not showing (its first showing places it).
void KeepShownDialogOnScreen(QWidget* dialog);

// Where a shown window goes to keep its inner rectangle inside the room
// (the work area less a title bar and borders, pixels): the inner size no
// larger than the room, the inner rectangle moved only as far as it must,
// and the frame's corner, which a shown window is moved by, moved with it.
// The frame is the one the window manager drew: a frame's corner taken for
// the inner corner put a window under a title bar of 14 pixels that much
// lower, past the room's foot.
WindowOpening ShownWindowWithinRoom(const QRect& frame, const QRect& inner, const QRect& room);

// A dialog whose layout holds it larger than the room (a fixed-size dialog
// on a small screen) gets its contents in a scroll area no larger than the
// room, so its lower controls, Draw and Cancel among them, stay in reach:
// moving the focus with Tab scrolls to the control. The controls keep their
// names and sizes. A dialog that fits, or has no layout, is left as it is;
// false then.
bool ScrollDialogContentsWithin(QWidget* dialog, const QSize& room);

// Shows a file's name in a label without widening its window: the label
// takes the width its layout gives it, the name is cut in its middle to that
// width (its start and extension kept, again whenever the label is resized)
// and the whole name stands in its tool tip as plain text. At its own width a
// name of 200 letters made a dialog wider than the screen.
void ShowFileNameFitted(QLabel* label, const QString& name);

// Tests: the work area that dialogs are fitted into on every screen, as a
// small screen (1024 x 600) would give it; a null rectangle goes back to the
// screens' own.
void SetDialogWorkAreaForTests(const QRect& area);

}  // namespace core
