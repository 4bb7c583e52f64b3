#pragma once
// The S-meter scale dialog's logic. The scale itself is the program's one
// S-meter setting (SU1 to SU4 in the program settings, read by the S-unit
// conversion of the link budget as one band below and one from 30 MHz);
// the dialog works on a copy of the four values and stores it on OK.
#include <QString>

#include <array>
#include <cstdint>

#include "pictures/slevel.h"

namespace editors {

// The four values in the settings' order: S9 level below 30 MHz (uV, 0 =
// relative scale), dB per S-unit below 30 MHz, S9 level and step at 30 MHz
// and above. Element i - 1 is the dialog's working value i.
using SMeterValues = std::array<float, 4>;

// The program's scale now, and the two bands the conversion reads from it.
SMeterValues ProgramSMeterScale();
pictures::SMeterBand SMeterLowBand(const SMeterValues& v);
pictures::SMeterBand SMeterHighBand(const SMeterValues& v);

enum SMeterPreset : int32_t { kSMeterDefault = 0, kSMeterIaruRegion1 = 1, kSMeterCustom = 2 };
// The preset whose values the scale holds exactly (single precision), else custom.
SMeterPreset MatchSMeterPreset(const SMeterValues& v);

// What choosing a preset puts into the dialog.
struct SMeterFill {
  SMeterValues Working{};
  bool Absolute = false;  // the scale kind selected
  bool Editable = false;  // boxes and scale kind enabled (custom only)
};
// stored: the program's scale (custom starts from it).
SMeterFill FillSMeterPreset(SMeterPreset preset, const SMeterValues& stored);

// The range of working value i (1..4): S9 levels 0.005..50000 uV, steps 0.1..20 dB.
struct SMeterRange {
  double Min, Max;
};
SMeterRange SMeterBoxRange(int32_t index);

// The texts under the twelve marks S1..S9, S9+10..S9+30 and the band name
// (element 12) of one row: below 30 MHz (high false) or from 30 MHz. A
// relative scale leaves the twelve level texts empty.
std::array<QString, 13> SMeterLevelLabels(const SMeterValues& working, bool absolute, bool high);
// The mark names "S1".."S9", "S9+10".."S9+30".
std::array<QString, 12> SMeterMarkNames();

// OK: a relative scale stores 0 for both S9 levels, an absolute one the
// working levels; the steps are always stored.
SMeterValues SMeterScaleOnOk(const SMeterValues& working, bool absolute);
void StoreProgramSMeterScale(const SMeterValues& v);

}  // namespace editors
