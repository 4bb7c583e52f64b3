#pragma once
// The rules behind the combined coverage dialog that need no window: the
// ranges of its threshold boxes, when Draw may run, the study antennas taken
// from the network, and the colour scale of the legend.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "network/networkstate.h"

namespace studies {

// The range of both threshold boxes for a threshold unit (0 S-unit, 1 dBm,
// 2 microvolt, 3 dBuV/m; any other value the dBm range).
std::pair<double, double> CombineThresholdRange(int16_t unit);

// Draw is possible when a mobile unit and a net are chosen, the mobile unit
// is a member of the net, and at least one other selected unit is.
// selected[u] for units 1..U (element 0 unused).
bool CombineDrawEnabled(const network::NetworkModel& model, int16_t mobile, int16_t net,
                        const std::vector<bool>& selected);

// With the upper-limit rule (levels at or above the upper threshold are not
// drawn) an upper threshold at or below the lower one leaves no level to
// draw in one colour or as the best-unit map. The network model's colours
// replace the two thresholds, and the colour table (colourTable) draws the
// levels below the lower threshold in its first colour, so neither is held
// to it.
bool CombineThresholdsLeaveNothing(int16_t options, bool colourTable, float lower, float upper);

// Every unit's study antenna from its antenna in the net: the system's
// pattern file; the bearing and elevation angle toward the unit it is aimed
// at, or its stored azimuth and tilt (tenths of a degree). Nothing for a net
// outside the model.
void LoadNetworkAntennas(network::NetworkModel& model, int16_t net);

// The eleven legend values from a to b: a geometric series for microvolts
// (rounded to 2 decimals), else linear; a value without a series (a bound of
// 0 or below in microvolts) is 0.
std::array<float, 11> CombinedColourScale(int16_t unit, double a, double b);

}  // namespace studies
