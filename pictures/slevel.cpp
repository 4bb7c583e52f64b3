/*
 * Turns a level into an S-meter figure in two steps: its distance d in dB from S9, then whole tens
 * above S9 or S-units below it.
 */
#include "pictures/slevel.h"

#include <algorithm>
#include <cmath>

#include "core/programsettings.h"
#include "core/rounding.h"

namespace pictures {

int16_t SUnitsForBand(float level, float levelAboveThreshold, const SMeterBand& band) {
  const float step = band.StepDb;
  float d;
  if (band.S9ReferenceMicrovolts != 0) {
    // The reference voltage as a level in dBm across 50 ohms (1 uV = -107 dBm).
    d = static_cast<float>(level - (20.0 * std::log10(static_cast<double>(band.S9ReferenceMicrovolts)) - 107.0));
  } else {
    d = levelAboveThreshold - 8.0f * step;
  }
  if (d >= 5.0f) {
    // d = 5 gives 0.5, which rounds to 0; the lower limit of 10 keeps that from reading as S0.
    const int32_t tens = core::RoundHalfEven(static_cast<double>(d) / 10.0) * 10;
    return static_cast<int16_t>(std::clamp(tens, 10, 60));
  }
  if (step == 0) return 0;
  const int32_t s = core::RoundHalfEven(static_cast<double>(d) / step + 9.0);
  return static_cast<int16_t>(std::clamp(s, 0, 9));
}

int16_t ConvertLevelToSUnits(float level, float levelAboveThreshold, float frequencyMHz) {
  core::ProgramSettingsRecord& s = core::ProgramSettings();
  const bool high = frequencyMHz >= 30.0f;
  // A reference, so the default that replaces a zero step is stored in the settings themselves.
  float& step = high ? s.SU4 : s.SU2;
  if (step == 0) step = high ? 3.0f : 6.0f;
  const SMeterBand band{high ? s.SU3 : s.SU1, step};
  return SUnitsForBand(level, levelAboveThreshold, band);
}

}  // namespace pictures
