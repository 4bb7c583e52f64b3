#pragma once
// The toolbar strip as arithmetic: the flow of the buttons into rows with
// their separators and the land-cover switch, the hit test of a point on the
// strip, and the hover frame around a button. Pixels of the strip; the
// window's inner width in twips.
#include <array>
#include <cstdint>
#include <vector>

namespace mainwindow {

inline constexpr int kToolbarButtons = 64;  // 63 is Stop
inline constexpr int kStopButton = 63;

struct ToolbarFlowInput {
  // Per button (0 to 63) whether it is enabled, and (64) the land-cover switch.
  std::array<bool, kToolbarButtons + 1> enabled{};
  int16_t jobState = 0;
  int32_t innerWidthTwips = 0;
  int32_t twipsPerPixel = 15;
  // The land-cover switch's size when it fits its text, pixels.
  int32_t switchWidth = 0, switchHeight = 0;
};

struct ToolbarFlow {
  // Place of each button that takes room (placed); the others keep their old home.
  std::array<bool, kToolbarButtons> placed{};
  std::array<int32_t, kToolbarButtons> left{}, top{};
  // Shown: enabled and, while idle, not Stop; while a job runs only Stop.
  std::array<bool, kToolbarButtons> visible{};
  // Separators: vertical lines at x from y - 2 to y + 18 (y the row's top).
  struct Separator {
    int32_t x, y;
  };
  std::vector<Separator> separators;
  bool switchVisible = false;
  int32_t switchLeft = 0, switchTop = 0;
  int32_t stripHeight = 0;  // pixels: the last row's top + 22
};

// Separators stand before these buttons, whether their neighbours are enabled or not.
inline constexpr std::array<int, 8> kSeparatorBefore = {6, 11, 15, 16, 33, 42, 59, 63};

ToolbarFlow FlowToolbar(const ToolbarFlowInput& in);

// The shown button whose home rectangle holds the point (searched from 63
// down, open bounds: L - 4 < x < L + 20 and T - 3 < y < T + 19), or -1.
int ToolbarHitTest(int32_t x, int32_t y, const std::array<int32_t, kToolbarButtons>& homeLeft,
                   const std::array<int32_t, kToolbarButtons>& homeTop, const std::array<bool, kToolbarButtons>& shown);

// The hover frame of a button with home (L, T) and image size w x h: four
// lines (x1, y1, x2, y2), 0 and 1 in the highlight colour, 2 and 3 in the
// shadow colour; raised while hovering, sunken while pressed.
struct FrameLine {
  int32_t x1, y1, x2, y2;
};
std::array<FrameLine, 4> HoverFrame(int32_t left, int32_t top, int32_t w, int32_t h, bool sunken);

// The pointer at (x, y) pixels relative to a button of w x h lies on it
// (two pixels of margin to the left and top, one to the right and bottom).
bool PointerOnButton(int32_t x, int32_t y, int32_t w, int32_t h);

}  // namespace mainwindow
