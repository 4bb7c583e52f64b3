#pragma once
// The speed test of the propagation model: a flat 200 km profile over water
// at sea level, cut into 100, 200, ... 2000 intervals, each size run five
// times, until 20 s have passed. Times are given relative to the last size
// measured.
#include <QString>

#include <functional>
#include <vector>

#include "zvwdlx32/model.h"

namespace radiolink {

struct SpeedTestLine {
  int Intervals = 0;
  double Seconds = 0;   // the five calls of this size, at least 1e-6 s
  double Relative = 0;  // Seconds divided by that of the last size
};

// Runs the test with the model entry point; clock gives seconds on a
// monotonic clock. Fills the program-wide profile arrays and the given record as the
// test leaves them. Returns no lines when the entry point is missing.
std::vector<SpeedTestLine> RunModelSpeedTest(LRnewFunction model, ModelRecord& record,
                                             const std::function<double()>& clock, double limitSeconds = 20);

// The lines of the result: intervals, two tabs, relative time "0.000", CR LF.
QString FormatSpeedTestLines(const std::vector<SpeedTestLine>& lines);

}  // namespace radiolink
