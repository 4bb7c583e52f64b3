#pragma once
// The antenna pattern viewer's logic: what a caller asks it to show (a
// request of its own, which the viewer never writes back), the viewer's
// state, its opening, the reading of its boxes, the cursor a click or an
// arrow key sets, and its colour settings.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "network/patternviewrequest.h"

namespace editors {

// What a caller asks the viewer to show (the record lives with the antenna
// patterns, so windows below the editors can fill it too).
using PatternViewRequest = network::PatternViewRequest;

// The request of the Tools menu: the file of the last opening, gain 0, free.
PatternViewRequest MenuPatternViewRequest(const PatternViewRequest& last);

// The viewer window's state. The snapshot of the finished plot is kept by
// the window itself (a copy of its image).
struct PatternViewerState {
  uint32_t GridColor = 0;       // red in the low byte; setting AntGridColor
  uint32_t PlotColor = 0;       // setting AntPlotColor
  float Gain = 0;               // dBi added to the pattern values
  float ScaleDb = 20;           // dB from the outer ring to the centre: 10..100 in tens
  float PointingAzimuth = 0;    // 0..360
  float PointingElevation = 0;  // -90..90
  bool Busy = false;            // drawing, cursor and mouse do nothing while set
  int16_t CursorAngle = 0;      // azimuth (horizontal cut) or elevation (vertical cut) of the last cursor
};

// The colours' settings and defaults (red + 256 green + 65536 blue).
constexpr uint32_t kDefaultGridColor = 100 | 100 << 8 | 100 << 16;
constexpr uint32_t kDefaultPlotColor = 220 | 220 << 8 | 100 << 16;
constexpr uint32_t kDefaultBackColor = 128 | 175 << 8 | 128 << 16;
// A stored colour: its decimal text; a text that is not a whole number in
// 0..0xFFFFFF keeps the fallback.
uint32_t ParseColorSetting(const QString& text, uint32_t fallback);

// What the opening makes of a request, given the pattern list ("omni.ant"
// first, then the antenna folder's files).
struct PatternViewerOpening {
  int32_t Entry = 0;          // list entry selected: the request's file compared without regard to case, else 0
  bool Free = false;          // the request's Mode is -1 exactly: list, pointing and gain editable
  float PointingAzimuth = 0;  // free, or fixed on "omni.ant": 0 and 0
  float PointingElevation = 0;
  float Mode = 0;             // free mode turns into a cursor at azimuth 0, elevation 0
  float CursorElevation = 0;
  // The texts written into the boxes: azimuth to 2 decimals, elevation to 5,
  // gain to 2 (halves to even), scale 20.
  double AzimuthText = 0, ElevationText = 0, GainText = 0, ScaleText = 20;
};
PatternViewerOpening OpenPatternViewer(const PatternViewRequest& request, const QStringList& patterns);

// The boxes' ranges.
struct BoxRange {
  double Min, Max;
};
constexpr BoxRange kAzimuthRange{0, 360}, kElevationRange{-90, 90}, kGainRange{-1000, 1000}, kScaleRange{10, 100};

// The scale from its clamped box value: tens, halves to even (15 -> 20, 25 -> 20).
float PatternScaleFromBox(double clampedValue);

// A click at (x, y) in the plot's scale (outer ring the unit circle, y
// upward): the cursor angle it sets, or none when it lies outside the
// circle x^2 + y^2 < 1.2. Horizontal cut: the bearing 0..359; vertical cut:
// the angle counter-clockwise from the right, -180..180.
std::optional<int32_t> PatternClickAngle(double x, double y, bool vertical);

// An arrow key's step of the cursor angle: 0..359 wrapping in the horizontal
// cut, -179..180 in the vertical.
int16_t StepPatternCursor(int16_t angle, int32_t step, bool vertical);

// The direction a cursor angle stands for: (angle, 0) in the horizontal cut,
// (0, angle) in the vertical.
struct CursorDirection {
  float Azimuth = 0, Elevation = 0;
};
CursorDirection PatternCursorFromAngle(int32_t angle, bool vertical);

// The angle a cursor stores and the line angle it draws (degrees clockwise
// from the top): the rounded azimuth (horizontal cut); the rounded elevation
// and 90 less it (vertical cut).
struct CursorLine {
  int16_t Angle = 0;
  int32_t LineAngle = 0;
};
CursorLine PatternCursorLine(float azimuth, float elevation, bool vertical);

// The read-out's four lines under the cursor.
QStringList PatternCursorReadout(float azimuth, float elevation, double totalGain, const QString& degreeWord);

}  // namespace editors
