#pragma once
// The latitude/longitude graticule and the locator grid over a
// georeferenced picture, with latitude labels down the picture and
// longitude labels turned by 90 degrees through the window's scratch box.
#include <QString>

#include <cstdint>

#include "overlays/annotation.h"

namespace pictures {
class OverlayWindow;
}

namespace overlays {

// How a grid's labels read.
enum GridLabelForm : int16_t {
  kDegreesMinutes = 0,  // degrees and minutes, hemisphere word
  kOneDecimal = 1,      // "0.0" and the degree word
  kTwoDecimals = 2,     // "0.00" and the degree word
  kFullDms = 3,         // degrees, minutes and seconds
};

// The steps (degrees, single precision) and thick-line counts (0: none) of
// a step index: 0 to 5 the graticules, 6 the locator grid (its steps follow
// the latitude span); false for any other index.
struct GridSteps {
  float latStep = 0, lonStep = 0;
  int latThick = 0, lonThick = 0;
  GridLabelForm form = kDegreesMinutes;
};
bool GridStepsFor(int stepIndex, float latitudeSpan, GridSteps& steps);

// Largest multiple of the step not above the value.
float FloorToStep(float value, float step);

// A line is thick when round_half_even(value / step) is a multiple of the count.
bool IsThickGridLine(float value, float step, int count);

// The label of a latitude or longitude line.
QString GridLabel(float value, bool latitude, GridLabelForm form);

// Label flag bits.
enum GridLabelFlag : int16_t { kGridLabels = 1, kGridTransparentLabels = 2 };

// The drawing tool as a job of the sink (job 1, keep question unless
// stopped; End on every path). Nothing but End on a window that is not a
// georeferenced picture.
void DrawGridLines(pictures::OverlayWindow* window, float stepIndex, int32_t color, int16_t labelFlags,
                   core::JobSink& sink);

// How the grid dialog restores its method and step from GRDindex: method 0
// (latitude/longitude) with step option 0..5, method 1 (locator), or
// method 2 (UTM) with spacing option 8..11.
struct GridDialogChoice {
  int method = 0;
  int option = 0;
};
GridDialogChoice GridChoiceFromIndex(int storedIndex);

}  // namespace overlays
