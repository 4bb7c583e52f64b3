#pragma once
// The link window's range chart: the margin a receiver would have at each
// point of the path, coloured against the two thresholds of the link
// drawing, over a grey band between them and a yellow receiver-threshold
// line.
#include <array>
#include <cstdint>
#include <functional>

#include "radiolink/linkcanvas.h"

namespace radiolink {

// Draws the chart of n points on a cleared canvas; margin(j) is the margin
// in dB at point j (1..n), a0 the nominal allowed loss (the top of the
// scale). Returns the first point where the margin falls below the lower
// threshold, or n.
int32_t RenderRangeChart(LinkCanvas& canvas, int32_t n, double a0, const std::array<uint8_t, 4>& styleBytes,
                         const std::function<double(int32_t j)>& margin);

}  // namespace radiolink
