/*
 * Converts between microvolts and dBm, places S-meter values relative to a receiver threshold and
 * turns levels into colours. A level becomes a scale position in ColorPosition, and SignalColorOf
 * looks that position up in a table; SignalColor supplies the program's own table, count and area
 * style. Both S-unit edges build on SUnitOffset.
 */
#include "studies/levels.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "network/networkstate.h"
#include "studies/studystate.h"

namespace studies {

float MicrovoltsToDbm(double microvolts) {
  // std::clamp would let NaN through, so it is replaced first. 1e-20 uV works out at -507 dBm,
  // which the last clamp raises to -200.
  if (std::isnan(microvolts)) microvolts = 1e-20;
  const double uv = std::clamp(microvolts, 1e-20, 1e20);
  const double dbm = 20.0 * std::log(uv) / std::log(10.0) - 107.0;
  return static_cast<float>(std::clamp(dbm, -200.0, -10.0));
}

double DbmToMicrovolts(double dbm) { return std::exp((dbm + 107.0) / 20.0 * std::log(10.0)); }

float ClampDbm(double dbm) {
  if (std::isnan(dbm)) return -200.0f;
  return static_cast<float>(std::clamp(dbm, -200.0, -10.0));
}

pictures::SMeterBand SMeterBandFor(double frequencyMHz, const pictures::SMeterBand& below30,
                                    const pictures::SMeterBand& from30) {
  pictures::SMeterBand band = frequencyMHz < 30.0 ? below30 : from30;
  if (band.StepDb == 0) band.StepDb = 6;
  return band;
}

double SUnitOffset(const pictures::SMeterBand& band, double rxThresholdDbm) {
  // Without an S9 reference the scale is relative: S1 lies on the threshold, and the logarithm of
  // 0 is avoided.
  if (band.S9ReferenceMicrovolts == 0) return 0.0;
  const double g = band.StepDb == 0 ? 6.0 : band.StepDb;
  return 20.0 * std::log10(static_cast<double>(band.S9ReferenceMicrovolts)) - 107.0 - 8.0 * g - rxThresholdDbm;
}

double SUnitLowerEdge(int n, const pictures::SMeterBand& band, double rxThresholdDbm) {
  const double g = band.StepDb == 0 ? 6.0 : band.StepDb;
  const double s1 = SUnitOffset(band, rxThresholdDbm);
  // Above 9, n is dB over S9 and the band is 10 dB wide. With 6 dB steps and S1 at 0, n = 40 runs
  // from 83 to 93.
  return n <= 9 ? s1 - g / 2 + (n - 1) * g : s1 + 8 * g + n - 5;
}

double SUnitUpperEdge(int n, const pictures::SMeterBand& band, double rxThresholdDbm) {
  const double g = band.StepDb == 0 ? 6.0 : band.StepDb;
  const double s1 = SUnitOffset(band, rxThresholdDbm);
  return n <= 9 ? s1 + g / 2 + (n - 1) * g : s1 + 8 * g + n + 5;
}

std::array<float, 11> LegendValues(double from, double to, int16_t unit, bool round) {
  std::array<float, 11> values{};
  for (int i = 0; i <= 10; ++i) {
    double v;
    if (unit == kMicrovolt) {
      v = from * std::pow(10.0, std::log10(to / from) * i / 10.0);
      v = core::RoundToDecimals(v, 2);
    } else {
      v = from + (to - from) * i / 10.0;
      if (round) v = core::RoundToDecimals(v, 1);
    }
    // A start of 0 uV makes the ratio infinite; such non-finite results are stored as 0.
    values[static_cast<size_t>(i)] = std::isfinite(v) ? static_cast<float>(v) : 0.0f;
  }
  return values;
}

float ColorPosition(float level, float low, float high, int16_t count) {
  if (high == low) return level >= low ? static_cast<float>(count - 1) : 0.0f;
  // The result is not limited here; levels outside the thresholds fall outside 1..count - 1 and
  // SignalColorOf limits the index.
  return (level - low) / (high - low) * static_cast<float>(count - 2) + 1.0f;
}

int32_t SignalColorOf(float position, const std::array<int32_t, 12>& table, int16_t count, bool graded) {
  count = static_cast<int16_t>(std::clamp<int>(count, 1, 12));
  // The largest whole number not above the position, as a 16-bit integer.
  const double floored = std::isnan(position) ? 0.0 : std::floor(static_cast<double>(position));
  // Limited before the cast, because converting an out-of-range double to int is undefined.
  const int k = static_cast<int>(std::clamp(floored, -32768.0, 32767.0));
  const int32_t c1 = table[static_cast<size_t>(std::clamp(k, 0, count - 1))];
  if (!graded || k <= 0) return c1;
  const double f = static_cast<double>(position) - k;
  // At the top both entries are the last colour, so blending changes nothing there.
  const int32_t c2 = table[static_cast<size_t>(std::clamp(k + 1, 1, std::max(1, count - 1)))];
  int32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
    const int32_t v = std::clamp(core::RoundHalfEven((1 - f) * a + f * b), 0, 255);
    result |= v << shift;
  }
  return result;
}

int32_t SignalColor(float position) {
  const bool graded = (network::NetworkState().CoverageSettings.AreaStyle & kAreaGraded) != 0;
  return SignalColorOf(position, SignalColorTable(), SignalColorCount(), graded);
}

}  // namespace studies
