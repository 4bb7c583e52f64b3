#include "core/ui/windowplace.h"

#include <gtest/gtest.h>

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

// A dialog taller than the work area is made as high as the area and kept
// inside it; one that fits is only moved inside.
TEST(WindowPlace, ADialogIsFittedInsideTheWorkArea) {
  const QRect work(0, 0, 1366, 728);
  EXPECT_EQ(core::FitRectInside(QRect(400, 300, 500, 900), work), QRect(400, 0, 500, 728));
  EXPECT_EQ(core::FitRectInside(QRect(1000, 600, 500, 200), work), QRect(866, 528, 500, 200));
  EXPECT_EQ(core::FitRectInside(QRect(-50, -20, 300, 200), work), QRect(0, 0, 300, 200));
  EXPECT_EQ(core::FitRectInside(QRect(10, 10, 300, 200), work), QRect(10, 10, 300, 200));
}

}  // namespace
