#pragma once
// The S-meter reading of a received level, on the scale the user sets for
// each frequency band: absolute (an S9 reference voltage) or relative to the
// receiver threshold (S1 at the threshold, S9 eight steps above it).
#include <cstdint>

namespace pictures {

// The S-meter scale of one band: S9 reference in microvolts (0 = relative
// scale) and decibels per S-unit.
struct SMeterBand {
  float S9ReferenceMicrovolts = 0;
  float StepDb = 0;
};

// Parameter form: level in dBm, the same level in dB above the receiver
// threshold, the band's scale (a step of 0 counts as defaultStep). 0 to 9 are
// S0 to S9, 10 to 60 decibels over S9.
int16_t SUnitsForBand(float level, float levelAboveThreshold, const SMeterBand& band);

// The program's conversion: below 30 MHz the settings SU1/SU2 (step default
// 6), from 30 MHz the settings SU3/SU4 (step default 3). A stored step of 0
// is replaced by its default in the settings.
int16_t ConvertLevelToSUnits(float level, float levelAboveThreshold, float frequencyMHz);

}  // namespace pictures
