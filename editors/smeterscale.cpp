/*
 * Carries the S-meter scale from the program settings into the dialog's working copy and back, and
 * makes the texts shown for it. The stored values are matched to a preset, a chosen preset is
 * expanded into working values, and on OK those are prepared and written back. A zero S9 level is
 * what marks a stored scale as relative, so filling and storing must agree on it.
 */
#include "editors/smeterscale.h"

#include <cmath>

#include "core/numbertext.h"
#include "core/programsettings.h"

namespace editors {
namespace {

constexpr SMeterValues kDefaultScale{0.0f, 6.0f, 0.0f, 3.0f};
constexpr SMeterValues kIaruRegion1{50.06f, 6.0f, 5.01f, 6.0f};

}  // namespace

SMeterValues ProgramSMeterScale() {
  const core::ProgramSettingsRecord& s = core::ProgramSettings();
  return {s.SU1, s.SU2, s.SU3, s.SU4};
}

pictures::SMeterBand SMeterLowBand(const SMeterValues& v) { return {v[0], v[1]}; }
pictures::SMeterBand SMeterHighBand(const SMeterValues& v) { return {v[2], v[3]}; }

// Equality is exact, without tolerance: 50.0601 in place of 50.06 already gives custom.
SMeterPreset MatchSMeterPreset(const SMeterValues& v) {
  if (v == kDefaultScale) return kSMeterDefault;
  if (v == kIaruRegion1) return kSMeterIaruRegion1;
  return kSMeterCustom;
}

SMeterFill FillSMeterPreset(SMeterPreset preset, const SMeterValues& stored) {
  SMeterFill f;
  switch (preset) {
    case kSMeterDefault:
      f.Working = kDefaultScale;
      break;
    case kSMeterIaruRegion1:
      f.Working = kIaruRegion1;
      f.Absolute = true;
      break;
    default:
      f.Editable = true;
      // One zero level makes the whole scale relative: {10, 5, 0, 2} loses its 10 too, and both
      // levels come from the IARU preset.
      if (stored[0] == 0 || stored[2] == 0) {
        // Relative, with levels ready for a switch to absolute.
        f.Working[0] = kIaruRegion1[0];
        f.Working[2] = kIaruRegion1[2];
      } else {
        f.Working[0] = stored[0];
        f.Working[2] = stored[2];
        f.Absolute = true;
      }
      // The steps are kept or replaced as a pair: stored steps 0 and 4 become 6 and 3.
      if (stored[1] > 0 && stored[3] > 0) {
        f.Working[1] = stored[1];
        f.Working[3] = stored[3];
      } else {
        f.Working[1] = 6;
        f.Working[3] = 3;
      }
      break;
  }
  return f;
}

SMeterRange SMeterBoxRange(int32_t index) {
  if (index == 1 || index == 3) return {core::kSMeterLevelMin, core::kSMeterLevelMax};
  return {core::kSMeterStepMin, core::kSMeterStepMax};
}

std::array<QString, 13> SMeterLevelLabels(const SMeterValues& working, bool absolute, bool high) {
  std::array<QString, 13> labels;
  labels[12] = high ? QStringLiteral(">= 30MHz") : QStringLiteral("< 30MHz");
  if (!absolute) return labels;
  const double s9 = working[high ? 2 : 0];
  const double step = working[high ? 3 : 1];
  // Ten dB is a voltage factor of the square root of 10, so 50.06 at S9 gives 158.3 at S9+10.
  for (int i = 9; i <= 12; ++i) labels[size_t(i - 1)] = core::ShortestDecimalText(s9 * std::pow(10.0, (i - 9) / 2.0), 1);
  // Each S-unit down divides by one step's voltage ratio: 6 dB is 1.995, so S8 is 50.06 / 1.995 =
  // 25.09.
  for (int i = 1; i <= 8; ++i)
    labels[size_t(i - 1)] = core::ShortestDecimalText(s9 / std::pow(std::pow(10.0, step / 20.0), 9 - i), 2);
  return labels;
}

std::array<QString, 12> SMeterMarkNames() {
  std::array<QString, 12> names;
  for (int m = 1; m <= 9; ++m) names[size_t(m - 1)] = QStringLiteral("S%1").arg(m);
  for (int m = 10; m <= 12; ++m) names[size_t(m - 1)] = QStringLiteral("S9+%1").arg((m - 9) * 10);
  return names;
}

SMeterValues SMeterScaleOnOk(const SMeterValues& working, bool absolute) {
  SMeterValues v = working;
  if (!absolute) v[0] = v[2] = 0;
  return v;
}

void StoreProgramSMeterScale(const SMeterValues& v) {
  core::ProgramSettingsRecord& s = core::ProgramSettings();
  s.SU1 = v[0];
  s.SU2 = v[1];
  s.SU3 = v[2];
  s.SU4 = v[3];
}

}  // namespace editors
