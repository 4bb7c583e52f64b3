#pragma once
// The legend box of a picture: a title, a row of value labels and a row of
// colour samples in a corner of the drawing surface, for the elevation scale
// (kind 0), a signal scale (1), a coverage-percent scale (2) or the three
// network-model colours (3), by the colour mode left by the study.
#include <QString>

#include <cstdint>
#include <vector>

namespace pictures {
class OverlayWindow;
}

namespace studies {

// The labels of the columns of a kind 1 or 2 legend: "<", then n values
// spread evenly from first to last, in their shortest form. Signal levels
// (kind 1) in microvolts are spread by a constant factor instead, as the
// studies' colours step evenly in dB: each label is then the level at
// which its colour starts, as the cursor read-out gives it.
std::vector<QString> SignalLegendLabels(float first, float last, int n, int16_t thresholdUnit, bool signalLevels);

// Draws the legend of kind SignalColorMode() on the window, then sets the
// mode to 0 (and LastLegendKind to the kind + 1 first).
void DrawLegend(pictures::OverlayWindow& window);

}  // namespace studies
