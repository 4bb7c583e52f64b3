/*
 * Keeps one StudyStateRecord for the whole program and hands out references to it, so a value
 * written through StudyState() is what later readers see. The option word, signal colours and
 * legend values are not held here: their accessors go to the program settings or the colour scales
 * at each call. The resets take their values from a fresh record, which leaves the member
 * initializers as the single source of defaults.
 */
#include "studies/studystate.h"

#include <algorithm>

#include "network/unitrenumber.h"
#include "pictures/colorscales.h"

namespace studies {

StudyStateRecord& StudyState() {
  static StudyStateRecord state;
  return state;
}

void ResetStudyState() { StudyState() = StudyStateRecord{}; }

// The other choices of the combined study, such as its net and mobile unit, stay as they were.
void ResetCombinedStudyValues(int32_t areaColor) {
  StudyStateRecord& s = StudyState();
  s.CombineThresholds = StudyStateRecord{}.CombineThresholds;
  s.CombineColor = areaColor;
}

void ResetVisualStudyValues() {
  StudyStateRecord& s = StudyState();
  const StudyStateRecord defaults;
  s.TargetAboveGround = defaults.TargetAboveGround;
  s.VisualAngleMin = defaults.VisualAngleMin;
  s.VisualAngleMax = defaults.VisualAngleMax;
}

void JoinUnitRenumbering() {
  // The listener captures nothing and fetches the record when it runs. Joining twice would map the
  // already mapped indexes again.
  network::AddUnitRenumberListener([](const std::vector<int16_t>& newIndex) {
    StudyStateRecord& s = StudyState();
    s.CombineMobileUnit = network::RenumberedUnit(s.CombineMobileUnit, newIndex);
    s.InterferingUnit = network::RenumberedUnit(s.InterferingUnit, newIndex);
    // A bearing row keeps its unit, active or not.
    for (int16_t& u : s.BearingUnit) {
      // The 10000 is taken off for the lookup and put back after it: if unit 7 becomes 4, an
      // inactive row's 10007 becomes 10004.
      const int16_t inactive = u >= 10000 ? 10000 : 0;
      u = static_cast<int16_t>(network::RenumberedUnit(static_cast<int16_t>(u - inactive), newIndex) + inactive);
    }
  });
}

int16_t StudyCellSize() { return static_cast<int16_t>(std::clamp<int>(core::ProgramSettings().CombSize, 1, 50)); }

int32_t ToColorValue(const core::RgbColor& c) {
  // Red goes in the low byte: red 10, green 20, blue 30 give 0x001E140A.
  return static_cast<int32_t>(c.red) | (static_cast<int32_t>(c.green) << 8) | (static_cast<int32_t>(c.blue) << 16);
}

core::RgbColor FromColorValue(int32_t value) {
  return core::RgbColor{static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                        static_cast<uint8_t>((value >> 16) & 0xFF)};
}

std::array<int32_t, 12> SignalColorTable() {
  std::array<int32_t, 12> table{};
  const auto& colors = core::ProgramSettings().SignalColors;
  for (size_t i = 0; i < table.size(); ++i) table[i] = ToColorValue(colors[i]);
  return table;
}

void SetSignalColorTable(const std::array<int32_t, 12>& colors) {
  auto& table = core::ProgramSettings().SignalColors;
  for (size_t i = 0; i < table.size(); ++i) table[i] = FromColorValue(colors[i]);
}

int16_t SignalColorCount() {
  return static_cast<int16_t>(std::clamp<int>(core::ProgramSettings().RainbowNbCol, 3, 12));
}

int16_t& StudyOptions() { return core::ProgramSettings().StudyOptions; }

void SetOption(int16_t bit, bool on) {
  int16_t& word = StudyOptions();
  // Other bits keep their state: switching 0x0010 off turns 0x0031 into 0x0021.
  word = static_cast<int16_t>(on ? (word | bit) : (word & ~bit));
}

std::array<float, 11>& SignalLegendValues() { return pictures::ColorScales().SignalScaleValues; }
int16_t& SignalLegendUnit() { return pictures::ColorScales().SignalScaleUnit; }
int16_t& SignalColorMode() { return pictures::ColorScales().LegendKind; }
int16_t CoverageLegendPosition() { return core::ProgramSettings().StratLegendCov; }

}  // namespace studies
