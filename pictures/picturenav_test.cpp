#include "pictures/picturenav.h"

#include <gtest/gtest.h>

namespace pictures {
namespace {

TEST(SwitchTargetTest, KeysGiveTheListPosition) {
  struct Case {
    int16_t key, shift;
    int32_t last, target;
  } cases[] = {
      {50, 2, 0, 2},     // Ctrl+2
      {52, 2, 0, 4},     // Ctrl+4 (no fourth window: the caller does nothing)
      {48, 2, 0, 10},    // Ctrl+0
      {49, 3, 0, 11},    // Ctrl+Shift+1
      {48, 3, 0, 20},    // Ctrl+Shift+0
      {187, 2, 3, 4},    // Ctrl+plus
      {107, 2, 3, 4},    // Ctrl+keypad plus
      {189, 2, 3, 2},    // Ctrl+minus
      {187, 3, 3, 14},   // Ctrl+Shift+plus
      {65, 2, 0, 17},    // Ctrl+A
      {96, 2, 0, 48},    // Ctrl+keypad 0
      {33, 0, 0, -1},    // PageUp at the start: position -1, out of range
      {34, 0, 0, 1},     // PageDown
      {34, 0, 1, 2},
      {33, 0, 2, 1},
      {33, 1, 2, -1},    // Shift+PageUp: no switching key
      {50, 0, 0, -1},    // a digit alone
      {50, 4, 0, -1},    // Alt+2
      {37, 2, 0, -1},    // Ctrl+Left (below 48)
  };
  for (const Case& c : cases)
    EXPECT_EQ(SwitchTarget(c.key, c.shift, c.last), c.target) << c.key << " " << c.shift << " " << c.last;
}

TEST(CentringScrollValueTest, CentresWithinTheRange) {
  EXPECT_EQ(CentringScrollValue(200, 100, 0, 300), 150);
  EXPECT_EQ(CentringScrollValue(20, 100, 0, 300), 0);     // near the left edge
  EXPECT_EQ(CentringScrollValue(390, 100, 0, 300), 300);  // near the right edge
  EXPECT_EQ(CentringScrollValue(100.5f, 100, 0, 300), 50);  // 50.5 halves to even
  EXPECT_EQ(CentringScrollValue(101.5f, 100, 0, 300), 52);
}

}  // namespace
}  // namespace pictures
