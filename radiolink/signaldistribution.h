#pragma once
// The statistical spread of the path loss of the current link: a bell of the
// loss around its median, green where the link closes and red where it
// fails, marks for the receiver threshold, the statistically required
// threshold and the mean signal, a 10 dB grid and the margin bar.
#include <cstdint>

#include "radiolink/linkcanvas.h"

namespace radiolink {

// The losses of one chart, dB.
struct DistributionLosses {
  double Lp = 0;            // at the net's own percentages
  double L50 = 0;           // all three percentages at 50
  double L84 = 0;           // all three at 84.1
  double AllowedLossAB = 0;
};

// The loss axis: lo at the right edge, hi at the left, and the bell's
// spread. The axis is widened by the 84.1 % loss, not by the spread:
// lo - 0.5 Max(hi - lo, 2 L84), then hi + 0.5 Max(hi - lo, L84).
struct DistributionAxis {
  double Lo = 0, Hi = 0, Sigma = 1;
};
DistributionAxis DistributionAxisOf(const DistributionLosses& l);

// Draws the chart on a cleared canvas. An axis of more than 100 000 dB
// (an allowed loss millions of dB away) is drawn with what its pixels can
// show: the grid as one band, the bell's boxes within 40 sigma of the median.
void RenderSignalDistribution(LinkCanvas& canvas, const DistributionLosses& l);

// The chart of the last report's link: nothing without report line 3 or
// with net 0; else the model twice at 50 % and 84.1 %, the chart, and the
// model once more at the net's own percentages.
void DrawSignalDistribution(LinkCanvas& picture, int16_t net, int16_t unitA, int16_t unitB);

}  // namespace radiolink
