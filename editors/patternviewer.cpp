/*
 * Prepares what the pattern viewer shows and answers its input. A request passes through
 * OpenPatternViewer, which picks the list entry, the mode and the pointing, and rounds the values
 * to be shown as text. Clicks and cursor steps yield whole degrees, PatternCursorFromAngle makes a
 * direction of them, and the line and readout functions turn a direction into plot angles and
 * text. No state is kept between calls.
 */
#include "editors/patternviewer.h"

#include <cmath>

#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "editors/neteditor.h"
#include "geodesy/angles.h"

namespace editors {
namespace {

const char kCursorAzimuth[] = "063106270633062A06270020";                                // "azimuth "
const char kCursorElevation[] = "06270631062A064106270639002E002006320627064806CC0647";  // elevation angle
const char kCursorGain[] = "06280647063106470020";                                      // "gain "

// The remainder of a whole number, with the sign of the dividend.
int32_t ModDividendSign(int32_t a, int32_t n) { return a % n; }

}  // namespace

// Mode -1 sends OpenPatternViewer down its free branch; the antenna file of the last request stays
// selected.
PatternViewRequest MenuPatternViewRequest(const PatternViewRequest& last) {
  PatternViewRequest r = last;
  r.Gain = 0;
  r.Mode = -1;
  return r;
}

uint32_t ParseColorSetting(const QString& text, uint32_t fallback) {
  bool ok = false;
  // Read in base 10 only, so "0xFF" fails to parse and gives the fallback.
  const qlonglong v = text.trimmed().toLongLong(&ok);
  if (!ok || v < 0 || v > 0xFFFFFF) return fallback;
  return uint32_t(v);
}

PatternViewerOpening OpenPatternViewer(const PatternViewRequest& request, const QStringList& patterns) {
  PatternViewerOpening o;
  // Compared trimmed, as the pattern is loaded for the link budget and the
  // map's overlay: a system's type read with a blank after it ("yagi.ant "
  // from a network file) showed the omnidirectional antenna here while the
  // links used the named pattern.
  const QString wanted = request.AntennaFile.trimmed().toLower();
  if (!wanted.isEmpty())
    for (int32_t i = 0; i < patterns.size(); ++i)
      if (patterns[i].toLower() == wanted) {
        o.Entry = i;
        break;
      }
  o.Free = request.Mode == -1.0f;
  if (o.Free) {
    o.Mode = 0;
    o.CursorElevation = 0;
  } else {
    o.Mode = request.Mode;
    o.CursorElevation = request.CursorElevation;
    // An entry past the end counts as omnidirectional, which also keeps an empty list from being
    // indexed.
    const bool omni = o.Entry >= patterns.size() || patterns[o.Entry].toLower() == QLatin1String("omni.ant");
    if (!omni) {
      o.PointingAzimuth = request.Azimuth;
      o.PointingElevation = request.Elevation;
    }
  }
  o.AzimuthText = RoundDecimals(o.PointingAzimuth, 2);
  o.ElevationText = RoundDecimals(o.PointingElevation, 5);
  o.GainText = RoundDecimals(request.Gain, 2);
  return o;
}

float PatternScaleFromBox(double clampedValue) { return float(core::RoundHalfEvenReal(clampedValue / 10.0) * 10.0); }

std::optional<int32_t> PatternClickAngle(double x, double y, bool vertical) {
  if (x * x + y * y >= 1.2) return std::nullopt;
  // Adding 360 first keeps the remainder from going negative: a click due west gives -90, then
  // 270.
  if (!vertical) return ModDividendSign(core::RoundHalfEven(geodesy::ArcTan2Deg(y, x) + 360.0), 360);
  // The right gives 90 - 90 = 0 and the top 180 - 90 = 90; just above the left, -186 comes out and
  // is turned to 174.
  int32_t e = ModDividendSign(core::RoundHalfEven(geodesy::ArcTan2Deg(-y, x) - 90.0), 360);
  if (e > 180) e -= 360;
  if (e < -180) e += 360;
  return e;
}

int16_t StepPatternCursor(int16_t angle, int32_t step, bool vertical) {
  // Passing an end lands on the other end and drops the overshoot: 355 plus 10 gives 0, not 5. The
  // vertical cut steps through -179..180, as -180 is the same direction as 180.
  int32_t a = int32_t(angle) + step;
  if (vertical) {
    if (a < -179) a = 180;
    if (a > 180) a = -179;
  } else {
    if (a < 0) a = 359;
    if (a > 359) a = 0;
  }
  return int16_t(a);
}

CursorDirection PatternCursorFromAngle(int32_t angle, bool vertical) {
  if (vertical) return {0, float(angle)};
  return {float(angle), 0};
}

CursorLine PatternCursorLine(float azimuth, float elevation, bool vertical) {
  if (!vertical) {
    const int16_t a = core::RoundHalfEven16(azimuth);
    return {a, a};
  }
  // The second value is the plot angle, matching PatternCut: elevation 30 lies at 60.
  return {core::RoundHalfEven16(elevation), core::RoundHalfEven(90.0 - double(elevation))};
}

QStringList PatternCursorReadout(float azimuth, float elevation, double totalGain, const QString& degreeWord) {
  return {QStringLiteral("Cursor:"),
          core::ResolveText(kCursorAzimuth) + core::FormatSigned(azimuth, QStringLiteral("0.0")) + degreeWord,
          core::ResolveText(kCursorElevation) + QLatin1Char(' ') + core::FormatSigned(elevation, QStringLiteral("0.0")) +
              degreeWord,
          core::ResolveText(kCursorGain) + core::FormatSigned(totalGain, QStringLiteral("0.0 dBi"))};
}

}  // namespace editors
