/*
 * Computes button places and pointer hits from plain numbers, touching no widget and keeping no
 * state. FlowToolbar yields the homes; the caller stores those marked placed and passes them back
 * to ToolbarHitTest and HoverFrame. PointerOnButton instead takes a point relative to the button's
 * home.
 */
#include "mainwindow/toolbar.h"

#include <algorithm>

namespace mainwindow {

ToolbarFlow FlowToolbar(const ToolbarFlowInput& in) {
  ToolbarFlow out;
  const int32_t tpp = in.twipsPerPixel;
  int32_t x = 3, y = 4;
  for (int k = 0; k < kToolbarButtons; ++k) {
    if (std::find(kSeparatorBefore.begin(), kSeparatorBefore.end(), k) != kSeparatorBefore.end()) {
      x += 2;
      out.separators.push_back({x, y});
      x += 5;
    }
    // The row break is tested at every index, enabled or not.
    if ((x + 14) * tpp > in.innerWidthTwips) {
      y += 21;
      x = 0;
    }
    // Stop takes its slot even while idle, so starting a job shifts no button.
    if (in.enabled[size_t(k)]) {
      out.placed[size_t(k)] = true;
      out.left[size_t(k)] = x + 1;
      out.top[size_t(k)] = y + 1;
      x += 23;
    }
    out.visible[size_t(k)] =
        in.enabled[size_t(k)] && ((k < kStopButton && in.jobState == 0) || (k == kStopButton && in.jobState > 0));
  }
  if (in.enabled[kToolbarButtons] && in.jobState == 0) {
    int32_t left = x + 1;
    // Centred in the 21-pixel row: height 15 at y = 4 gives 3 + 4 - 1 = 6.
    int32_t top = (21 - in.switchHeight) / 2 + y - 1;
    if ((left + in.switchWidth) * tpp > in.innerWidthTwips) {
      top += 21;
      left = 1;
      y += 21;
      x = 0;
    }
    out.switchVisible = true;
    out.switchLeft = left;
    out.switchTop = top;
  }
  out.stripHeight = y + 22;
  return out;
}

int ToolbarHitTest(int32_t x, int32_t y, const std::array<int32_t, kToolbarButtons>& homeLeft,
                   const std::array<int32_t, kToolbarButtons>& homeTop, const std::array<bool, kToolbarButtons>& shown) {
  for (int k = kToolbarButtons - 1; k >= 0; --k) {
    if (!shown[size_t(k)]) continue;
    const int32_t l = homeLeft[size_t(k)], t = homeTop[size_t(k)];
    // The bounds admit 23 columns and 21 rows, matching the flow's steps, so adjacent buttons
    // leave no gap.
    if (l - 4 < x && x < l + 20 && t - 3 < y && y < t + 19) return k;
  }
  return -1;
}

std::array<FrameLine, 4> HoverFrame(int32_t l, int32_t t, int32_t w, int32_t h, bool sunken) {
  const int32_t x0 = l - 3, y0 = t - 3, x1 = l + w + 3, y1 = t + h + 3;
  const FrameLine left{x0, y0, x0, y1}, top{x0, y0, x1, y0}, right{x1, y0, x1, y1}, bottom{x0, y1, x1, y1};
  // Colours go by index, so reordering the edges swaps light and shadow.
  if (sunken) return {right, bottom, left, top};
  return {left, top, right, bottom};
}

bool PointerOnButton(int32_t x, int32_t y, int32_t w, int32_t h) {
  return -2 <= x && x <= w + 1 && -2 <= y && y <= h + 1;
}

}  // namespace mainwindow
