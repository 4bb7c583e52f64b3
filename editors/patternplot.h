#pragma once
// The geometry of the antenna pattern viewer's polar plot: one cut through a
// pattern (horizontal: azimuth 0..360 north up, clockwise; vertical:
// elevation -180..180, zenith up, the forward horizon on the right) on a
// plane from -1.1 to 1.1 with y upward, the outer ring the unit circle
// standing for the top level T and the centre for T - S.
#include <QString>

#include <cstdint>
#include <vector>

namespace editors {

// The smallest whole number not below the gain (the gain itself when whole).
int16_t PatternTopLevel(float gain);

// Radius of a direction whose pattern value is g dB, the antenna's gain G,
// top level T and span S dB; below the centre it stays on the centre, above
// the outer ring it is not limited.
double PatternRadius(double top, double gain, double value, double span);

// The angles of a cut: i from First to Last by 1 (361 points), spokes every
// 10 from First to Last - 10; plot angle (i - Offset) * Direction.
struct PatternCut {
  int32_t First, Last, Offset, Direction;
  double PlotAngle(int32_t i) const { return double((i - Offset) * Direction); }
};
PatternCut PatternCutLayout(bool vertical);

// A point at plot angle theta (degrees, 0 at the top, 90 on the right) and radius r.
struct PlotPoint {
  double x = 0, y = 0;
};
PlotPoint PolarPoint(double thetaDegrees, double r);

// The direction of the cursor: the request's when its mode is 0 or more (an
// azimuth), else the antenna's pointing azimuth at elevation 0.
struct PatternDirection {
  double Azimuth = 0, Elevation = 0;
};
PatternDirection PatternCursorDirection(double mode, double cursorElevation, double pointingAzimuth);
// The azimuth the vertical cut is taken at: less 360 when above 360.
double VerticalCutAzimuth(double cursorAzimuth);

// "090" and the degree word; "-090" in the vertical cut.
QString PatternSpokeLabel(int32_t angle, const QString& degreeWord);
// The ring radii 0, 0.1, ... 1.0 as the plot steps them (single precision, while <= 1.01).
std::vector<float> PatternRingRadii();
// " level " (" 3dBi " on the outer ring): the level T - (1 - r) * S in whole dB.
QString PatternRingLabel(int16_t top, float radius, double span);

}  // namespace editors
