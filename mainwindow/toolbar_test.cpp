#include "mainwindow/toolbar.h"

#include <gtest/gtest.h>

#include <string>

namespace mainwindow {
namespace {

// The toolbar string's form: one character a button 0 to 62, then the
// land-cover switch; Stop is always enabled.
ToolbarFlowInput Input(const std::string& actBut, int32_t innerWidthPixels, int16_t jobState = 0) {
  ToolbarFlowInput in;
  for (int k = 0; k < 63; ++k) in.enabled[size_t(k)] = actBut[size_t(k)] == '1';
  in.enabled[kStopButton] = true;
  in.enabled[kToolbarButtons] = actBut[63] == '1';
  in.innerWidthTwips = innerWidthPixels * 15;
  in.jobState = jobState;
  in.switchWidth = 60;
  in.switchHeight = 15;
  return in;
}

const std::string kDefault = "1110110010011110101101000001010111110101001100000000010100000111";

TEST(ToolbarFlow, DefaultStripOnOneRow) {
  const ToolbarFlow f = FlowToolbar(Input(kDefault, 2000));
  const struct {
    int k, x;
  } places[] = {{0, 4}, {1, 27}, {2, 50}, {4, 73}, {5, 96}, {8, 126}};
  for (const auto& p : places) {
    EXPECT_TRUE(f.placed[size_t(p.k)]) << p.k;
    EXPECT_EQ(f.left[size_t(p.k)], p.x) << p.k;
    EXPECT_EQ(f.top[size_t(p.k)], 5) << p.k;
  }
  EXPECT_FALSE(f.placed[3]);
  EXPECT_EQ(f.separators.at(0).x, 120);
  EXPECT_EQ(f.separators.size(), 8u);
  EXPECT_EQ(f.stripHeight, 26);
  // Idle: Stop's slot is kept but not shown; the switch follows it.
  EXPECT_TRUE(f.placed[kStopButton]);
  EXPECT_FALSE(f.visible[kStopButton]);
  EXPECT_TRUE(f.visible[0]);
  EXPECT_TRUE(f.switchVisible);
  EXPECT_EQ(f.switchLeft, f.left[kStopButton] + 23);
}

TEST(ToolbarFlow, AllOffKeepsSeparatorsAndTheStopSlot) {
  const ToolbarFlow f = FlowToolbar(Input(std::string(64, '0'), 2000));
  const int xs[] = {5, 12, 19, 26, 33, 40, 47, 54};
  ASSERT_EQ(f.separators.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(f.separators[i].x, xs[i]);
  EXPECT_EQ(f.left[kStopButton], 60);
  EXPECT_FALSE(f.switchVisible);
  EXPECT_EQ(f.stripHeight, 26);
}

TEST(ToolbarFlow, BusyShowsOnlyStopInItsSlot) {
  const ToolbarFlow f = FlowToolbar(Input(kDefault, 2000, 3));
  for (int k = 0; k < kStopButton; ++k) EXPECT_FALSE(f.visible[size_t(k)]) << k;
  EXPECT_TRUE(f.visible[kStopButton]);
  EXPECT_FALSE(f.switchVisible);
}

// With every button on, a row breaks where the next position leaves fewer
// than 14 pixels before the inner width: checked for a width at each index.
TEST(ToolbarFlow, RowBreakAtEveryIndex) {
  const std::string all(64, '1');
  const ToolbarFlow wide = FlowToolbar(Input(all, 100000));
  for (int k = 1; k < kToolbarButtons; ++k) {
    // The narrowest inner width that still holds button k on the first row.
    int32_t xBefore = wide.left[size_t(k)] - 1;
    const int32_t width = xBefore + 14;
    const ToolbarFlow fits = FlowToolbar(Input(all, width));
    EXPECT_EQ(fits.top[size_t(k)], 5) << k;
    const ToolbarFlow breaks = FlowToolbar(Input(all, width - 1));
    EXPECT_EQ(breaks.top[size_t(k)], 26) << k;
    EXPECT_EQ(breaks.left[size_t(k)], 1) << k;
  }
}

TEST(ToolbarFlow, SwitchThatDoesNotFitStartsANewRow) {
  const std::string s = std::string(63, '0') + "1";
  const ToolbarFlow one = FlowToolbar(Input(s, 200));
  EXPECT_EQ(one.switchLeft, 83);
  EXPECT_EQ(one.stripHeight, 26);
  // The Stop slot ends at x = 82; a switch of 60 pixels needs 143.
  const ToolbarFlow two = FlowToolbar(Input(s, 142));
  EXPECT_EQ(two.switchLeft, 1);
  EXPECT_EQ(two.switchTop, one.switchTop + 21);
  EXPECT_EQ(two.stripHeight, 47);
}

TEST(ToolbarHitTest, OpenBoundsHigherIndexWinsHiddenNeverHit) {
  std::array<int32_t, kToolbarButtons> l{}, t{};
  std::array<bool, kToolbarButtons> shown{};
  l[0] = 4, t[0] = 5, shown[0] = true;
  l[1] = 27, t[1] = 5, shown[1] = true;
  l[2] = 50, t[2] = 5;  // hidden
  const struct {
    int x, y, expected;
  } cases[] = {
      {4, 5, 0},   {0, 5, -1},  {1, 5, 0},  {23, 5, 0},  {24, 5, 1},  // 24: both rectangles, 1 wins
      {4, 2, -1},  {4, 3, 0},   {4, 23, 0}, {4, 24, -1}, {46, 5, 1},  {47, 5, -1},
      {52, 10, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolbarHitTest(c.x, c.y, l, t, shown), c.expected) << c.x << "," << c.y;
}

TEST(HoverFrame, RaisedAndSunkenSwapTheEdges) {
  const auto raised = HoverFrame(10, 20, 16, 16, false);
  EXPECT_EQ(raised[0].x1, 7);   // highlight left
  EXPECT_EQ(raised[1].y1, 17);  // highlight top
  EXPECT_EQ(raised[2].x1, 29);  // shadow right
  EXPECT_EQ(raised[3].y1, 39);  // shadow bottom
  const auto sunken = HoverFrame(10, 20, 16, 16, true);
  EXPECT_EQ(sunken[0].x1, 29);
  EXPECT_EQ(sunken[1].y1, 39);
  EXPECT_EQ(sunken[2].x1, 7);
  EXPECT_EQ(sunken[3].y1, 17);
  EXPECT_TRUE(PointerOnButton(-2, 17, 16, 16));
  EXPECT_FALSE(PointerOnButton(-3, 0, 16, 16));
  EXPECT_FALSE(PointerOnButton(0, 18, 16, 16));
}

}  // namespace
}  // namespace mainwindow
