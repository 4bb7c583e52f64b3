// Where the overlay and effect dialogs open: centred on the main window, and
// on the screen when the main window is partly off it.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "overlays/ui/frmContour.h"
#include "overlays/ui/frmDrawGrid.h"
#include "overlays/ui/frmFlood.h"
#include "overlays/ui/frmRotate.h"
#include "overlays/ui/frmScale.h"
#include "overlays/ui/frmShadow.h"
#include "overlays/ui/frmStrat.h"
#include "testsupport/ownerplace.h"

namespace overlays {
namespace {

struct Dialog {
  const char* name;
  std::function<std::unique_ptr<QWidget>(QWidget*)> open;
};

const Dialog kDialogs[] = {
    {"contours", [](QWidget* o) { return std::make_unique<frmContour>(o); }},
    {"grid", [](QWidget* o) { return std::make_unique<frmDrawGrid>(o); }},
    {"flood", [](QWidget* o) { return std::make_unique<frmFlood>(o); }},
    {"rotate", [](QWidget* o) { return std::make_unique<frmRotate>(o); }},
    {"scale", [](QWidget* o) { return std::make_unique<frmScale>(o, nullptr); }},
    {"shadow", [](QWidget* o) { return std::make_unique<frmShadow>(o); }},
    {"bands", [](QWidget* o) { return std::make_unique<frmStrat>(o); }},
};

// A main window dragged half off the screen (its centre at or past an edge)
// opened each dialog across that edge, its title bar or its buttons out of
// reach where no window manager moves it back; it opens inside the work
// area. Over a main window wholly on the screen it stays centred on it.
TEST(OverlayDialogPlaceTest, OpensCentredOnTheMainWindowAndInsideTheScreen) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect work = screen->availableGeometry();
  const QSize size(500, 400);
  const struct {
    const char* where;
    QPoint centre;
  } owners[] = {
      {"bottom right corner", work.bottomRight()},
      {"past the left edge", QPoint(work.left() - 100, work.center().y())},
      {"at the top", QPoint(work.center().x(), work.top())},
  };
  for (const auto& o : owners) {
    QWidget main;
    testsupport::CentreOwnerAt(main, o.centre, size);
    for (const Dialog& d : kDialogs) {
      const std::unique_ptr<QWidget> dialog = d.open(&main);
      dialog->show();
      EXPECT_TRUE(work.contains(dialog->frameGeometry())) << d.name << " over a main window at the " << o.where << ": "
                                                     << dialog->geometry().x() << "," << dialog->geometry().y();
    }
  }
  QWidget main;
  testsupport::CentreOwnerAt(main, work.center(), size);
  for (const Dialog& d : kDialogs) {
    const std::unique_ptr<QWidget> dialog = d.open(&main);
    dialog->show();
    // Within the frame's margins of the centre.
    const QPoint off = dialog->frameGeometry().center() - work.center();
    EXPECT_LE(off.manhattanLength(), 4) << d.name << " off the main window's centre by " << off.x() << "," << off.y();
  }
}

}  // namespace
}  // namespace overlays
