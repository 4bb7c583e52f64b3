#pragma once
// Signal levels as the studies use them: microvolts and dBm, the edges of an
// S-meter value relative to the receiver threshold, the legend's scale
// values, a level's position on the colour scale and the colour of that
// position.
#include <array>
#include <cstdint>

#include "pictures/slevel.h"

namespace studies {

// 20 log10(uV) - 107 with the microvolts limited to 1e-20..1e20 first and
// the result to -200..-10 dBm.
float MicrovoltsToDbm(double microvolts);
// 10^((dBm + 107) / 20).
double DbmToMicrovolts(double dbm);
// A typed dBm threshold limited to -200..-10.
float ClampDbm(double dbm);

// The S-meter band of a frequency: below 30 MHz the first pair, from 30 MHz
// the second; a step of 0 counts as 6 dB.
pictures::SMeterBand SMeterBandFor(double frequencyMHz, const pictures::SMeterBand& below30,
                                    const pictures::SMeterBand& from30);
// S1 relative to the receiver threshold (0 on a relative scale).
double SUnitOffset(const pictures::SMeterBand& band, double rxThresholdDbm);
// Lower and upper edge of S-value n (1..9, or 10, 20 .. 60 for S9 + n dB) in
// dB above the receiver threshold.
double SUnitLowerEdge(int n, const pictures::SMeterBand& band, double rxThresholdDbm);
double SUnitUpperEdge(int n, const pictures::SMeterBand& band, double rxThresholdDbm);

// The eleven legend values between two thresholds in a threshold unit:
// geometric for microvolts (rounded to 2 decimals), linear otherwise
// (rounded to 1 decimal when round is set).
std::array<float, 11> LegendValues(double from, double to, int16_t unit, bool round = true);

// Position of a level on the colour scale: the low threshold at 1, the high
// one at count - 1. Equal thresholds divide nothing: at or above them the
// last colour in use, below them entry 0.
float ColorPosition(float level, float low, float high, int16_t count);

// The colour of a scale position from a table of count colours in use
// (0x00BBGGRR); graded blends neighbouring entries.
int32_t SignalColorOf(float position, const std::array<int32_t, 12>& table, int16_t count, bool graded);
// The same with the program's table, count and area style.
int32_t SignalColor(float position);

}  // namespace studies
