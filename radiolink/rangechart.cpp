#include "radiolink/rangechart.h"

#include "core/texts.h"

namespace radiolink {
namespace {

const char kReceiverThreshold[] = "06220633062A062706460647002006AF06CC06310646062F06AF06CC";  // receiver threshold

constexpr int32_t kGreen = Rgb(0, 255, 0), kYellow = Rgb(255, 255, 0), kRed = Rgb(255, 0, 0);

}  // namespace

int32_t RenderRangeChart(LinkCanvas& canvas, int32_t n, double a0, const std::array<uint8_t, 4>& styleBytes,
                         const std::function<double(int32_t j)>& margin) {
  if (n <= 0 || a0 == 0 || !margin) return n;
  const double W = canvas.Width(), H = canvas.Height();
  // The scale runs from (-0.05 n, a0) at the top left to (1.05 n, -0.25 a0) at the bottom right.
  auto px = [&](double x) { return (x + 0.05 * n) / (1.1 * n) * W; };
  auto py = [&](double y) { return (a0 - y) / (1.25 * a0) * H; };
  const double lower = (styleBytes[1] & 127) - 50, upper = (styleBytes[2] & 127) - 50;

  canvas.FillBox(px(0), py(upper), px(n), py(lower), Rgb(128, 128, 128));
  canvas.Line(px(n), py(0), px(0), py(0), kYellow, 1, false);
  canvas.Text(px(0), py(0), core::ResolveText(kReceiverThreshold), 0);

  double penX = 0, penY = a0;
  auto to = [&](double x, double y, int32_t color) {
    canvas.Line(px(penX), py(penY), px(x), py(y), color, 2, false);
    penX = x, penY = y;
  };
  int32_t best = n;
  double prev = 50;
  for (int32_t j = 1; j <= n; ++j) {
    const double m = margin(j);
    const int32_t color = m >= upper ? kGreen : m >= lower ? kYellow : kRed;
    // Where the curve crosses a threshold, a piece in the colour of the side it leaves.
    if (prev >= upper && upper > m) to(j - 0.5, upper, kGreen);
    if (prev >= lower && lower > m) {
      to(j - 0.5, lower, kYellow);
      if (best == n) best = j;
    }
    if (prev < lower && lower <= m) to(j - 0.5, lower, kRed);
    if (prev < upper && upper <= m) to(j - 0.5, upper, kYellow);
    to(j, m, color);
    prev = m;
  }
  return best;
}

}  // namespace radiolink
