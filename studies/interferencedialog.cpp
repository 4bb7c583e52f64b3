/*
 * Converts the interference dialog's minimum signal between its stored number and the box's text,
 * and works out which nets and pattern entries the dialog offers. The stored number carries no
 * unit, so the text, range and Draw functions each switch on the unit and must keep the same
 * limits. None of the functions keeps state.
 */
#include "studies/interferencedialog.h"

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"
#include "studies/levels.h"
#include "studies/studystate.h"

namespace studies {

QString InterferenceThresholdText(int16_t unit, float m) {
  // A value of 0 or more cannot be a dBm level here and falls back to -107 dBm, which the
  // microvolt case shows as 1.0000.
  const double d = m >= 0 ? -107.0 : std::clamp<double>(m, -200, -10);
  switch (unit) {
    case kSUnit:
      return core::FormatSigned(m > 0 ? std::clamp<double>(m, 1, 60) : 1.0, QStringLiteral("0"));
    case kMicrovolt:
      return core::FormatSigned(std::pow(10.0, (d + 107.0) / 20.0), QStringLiteral("0.0000"));
    case kDbMicrovoltPerMetre:
      // Values of -10 or less lie in the dBm range, so they give the default 50.
      return core::FormatSigned(m > -10 ? std::clamp<double>(m, -9, 200) : 50.0, QStringLiteral("0"));
    default:
      return core::FormatSigned(d, QStringLiteral("0.0"));
  }
}

std::pair<double, double> InterferenceThresholdRange(int16_t unit) {
  switch (unit) {
    case kSUnit: return {1, 60};
    case kMicrovolt: return {1e-20, 1e20};
    case kDbMicrovoltPerMetre: return {-9, 200};
    default: return {-200, -10};
  }
}

float InterferenceLowAtDraw(int16_t unit, const QString& text, float old) {
  double v = 0;
  const bool number = core::ReadNumberText(text, v);
  switch (unit) {
    case kSUnit:
      return number ? static_cast<float>(std::clamp(v, 1.0, 60.0)) : old;
    case kMicrovolt: {
      // Clamping before the logarithm keeps zero and negative entries finite: 0 becomes 1e-20,
      // thus -507 dBm, stored as -200.
      const double dbm = number ? 20.0 * std::log10(std::clamp(v, 1e-20, 1e20)) - 107.0 : old;
      return static_cast<float>(std::clamp(dbm, -200.0, -10.0));
    }
    case kDbMicrovoltPerMetre:
      return number ? static_cast<float>(std::clamp(v, -9.0, 200.0)) : old;
    default:
      return number ? static_cast<float>(std::clamp(v, -200.0, -10.0)) : old;
  }
}

std::vector<int16_t> CommonNetsOfThree(const network::NetworkModel& model, int16_t wanted, int16_t interferer,
                                       int16_t mobile, int16_t studyNet, int& selected) {
  selected = 0;
  std::vector<int16_t> nets;
  const int16_t units[3] = {wanted, interferer, mobile};
  // IsUnit comes first because it guards the index into Units.
  for (int16_t u : units)
    if (!model.IsUnit(u) || !(model.Units[static_cast<size_t>(u)].Flags & 1)) return nets;
  if (wanted == interferer || wanted == mobile || interferer == mobile) return nets;
  for (int16_t n = 1; n <= model.NetCount; ++n) {
    if (!model.IsMember(n, wanted) || !model.IsMember(n, interferer) || !model.IsMember(n, mobile)) continue;
    // The size before the push is this net's position: with common nets 2 and 5, studyNet 5 gives
    // 1.
    if (n == studyNet) selected = static_cast<int>(nets.size());
    nets.push_back(n);
  }
  return nets;
}

bool PatternShowsDirection(const QString& entry) { return entry != QLatin1String("omni.ant"); }

int PatternEntryOf(const QStringList& entries, const QString& file) {
  const QString wanted = file.toLower();
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].toLower() == wanted) return i;
  return 0;
}

}  // namespace studies
