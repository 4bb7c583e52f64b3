/*
 * Places pattern values on the polar plot: a gain becomes a radius measured from the centre, an
 * angle of the cut becomes a plot angle, and PolarPoint joins the two.
 */
#include "editors/patternplot.h"

#include <cmath>

#include "core/numbertext.h"

namespace editors {

int16_t PatternTopLevel(float gain) { return int16_t(std::ceil(double(gain))); }

double PatternRadius(double top, double gain, double value, double span) {
  // The span must not be zero. Gain 2.15 under top 3 with span 20 gives 1 - 0.85 / 20 = 0.9575.
  const double r = 1.0 - (top - (gain + value)) / span;
  return r < 0 ? 0 : r;
}

PatternCut PatternCutLayout(bool vertical) {
  if (vertical) return {-180, 180, 90, -1};
  return {0, 360, 0, 1};
}

PlotPoint PolarPoint(double thetaDegrees, double r) {
  const double t = thetaDegrees * M_PI / 180.0;
  return {r * std::sin(t), r * std::cos(t)};
}

PatternDirection PatternCursorDirection(double mode, double cursorElevation, double pointingAzimuth) {
  if (mode >= 0) return {mode, cursorElevation};
  return {pointingAzimuth, 0};
}

double VerticalCutAzimuth(double cursorAzimuth) { return cursorAzimuth > 360 ? cursorAzimuth - 360 : cursorAzimuth; }

QString PatternSpokeLabel(int32_t angle, const QString& degreeWord) {
  return core::FormatSigned(angle, QStringLiteral("000")) + degreeWord;
}

std::vector<float> PatternRingRadii() {
  std::vector<float> radii;
  // Ten additions of 0.1f end slightly above 1, so a limit of exactly 1 would drop the outer ring.
  for (float r = 0; r <= 1.01f; r += 0.1f) radii.push_back(r);
  return radii;
}

QString PatternRingLabel(int16_t top, float radius, double span) {
  const double level = double(top) - (1.0 - double(radius)) * span;
  return QStringLiteral(" ") + core::FormatSigned(level, QStringLiteral("0")) +
         (radius > 0.91f ? QStringLiteral("dBi") : QString()) + QStringLiteral(" ");
}

}  // namespace editors
