// The range-ring dialog's place on a small screen.
#include "overlays/ui/frmCircle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace overlays {
namespace {

// Opened over a main window that fills the screen, the dialog lies wholly
// inside the screen's work area.
TEST(RangeRingDialogTest, OpensInsideTheScreen) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect work = screen->availableGeometry();
  QWidget main;
  main.setGeometry(work);
  frmCircle d(&main);
  EXPECT_TRUE(work.contains(d.geometry())) << d.geometry().y() << " + " << d.geometry().height() << " in "
                                           << work.height();
}

}  // namespace
}  // namespace overlays
