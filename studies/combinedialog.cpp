#include "studies/combinedialog.h"

#include <cmath>

#include "core/rounding.h"
#include "network/unitvalues.h"
#include "studies/studystate.h"

namespace studies {

std::pair<double, double> CombineThresholdRange(int16_t unit) {
  switch (unit) {
    case kSUnit: return {1, 60};
    case kMicrovolt: return {1e-20, 1e20};
    case kDbMicrovoltPerMetre: return {-9, 200};
    default: return {-200, -10};
  }
}

bool CombineDrawEnabled(const network::NetworkModel& model, int16_t mobile, int16_t net,
                        const std::vector<bool>& selected) {
  if (!model.IsUnit(mobile) || !model.IsNet(net) || !model.IsMember(net, mobile)) return false;
  for (int16_t u = 1; u <= model.UnitCount && static_cast<size_t>(u) < selected.size(); ++u)
    if (u != mobile && selected[static_cast<size_t>(u)] && model.IsMember(net, u)) return true;
  return false;
}

void LoadNetworkAntennas(network::NetworkModel& model, int16_t net) {
  if (!model.IsNet(net)) return;
  for (int16_t u = 1; u <= model.UnitCount; ++u) {
    const size_t k = static_cast<size_t>(u);
    if (k >= model.StudyAntennaFile.size() || k >= model.StudyAntennaAzimuth.size() ||
        k >= model.StudyAntennaElevation.size())
      break;
    const int16_t system = model.UnitSystemIndex.Get(net, u);
    // Trimmed, as the links load the system's pattern: a type read with a
    // blank after it ("yagi.ant ") matched no entry of the dialogs' pattern
    // lists, which then chose and stored the omnidirectional entry.
    model.StudyAntennaFile[k] =
        model.IsSystem(system) ? model.SystemAntennaType[static_cast<size_t>(system)].trimmed() : QString();
    const int16_t code = model.AntennaAzimuthCode.Get(net, u);
    if (code >= 10000) {
      const int other = code - 10000;
      double ab = 0, ba = 0;
      network::ComputeUnitBearings(model, u, other, ab, ba);
      // A unit at this unit's own place has no bearing (-1): the antenna
      // points at 0, as the gains and the network report take it.
      model.StudyAntennaAzimuth[k] = static_cast<float>(ab < 0 ? 0 : ab);
      model.StudyAntennaElevation[k] = static_cast<float>(network::ComputeUnitElevationAngle(model, net, u, other));
    } else {
      model.StudyAntennaAzimuth[k] = code / 10.0f;
      model.StudyAntennaElevation[k] = model.AntennaElevation.Get(net, u) / 10.0f;
    }
  }
}

bool CombineThresholdsLeaveNothing(int16_t options, bool colourTable, float lower, float upper) {
  if (!(options & StudyOptionBits::ThresholdRule) || (options & StudyOptionBits::NetworkModelColors)) return false;
  if (colourTable && !(options & StudyOptionBits::BestUnit)) return false;
  return !(upper > lower);
}

std::array<float, 11> CombinedColourScale(int16_t unit, double a, double b) {
  std::array<float, 11> v{};
  for (int i = 0; i <= 10; ++i) {
    float value;
    if (unit == kMicrovolt) {
      const double x = a * std::pow(10.0, i * std::log10(b / a) / 10.0);
      value = static_cast<float>(core::RoundHalfEvenReal(x * 100.0) / 100.0);
    } else {
      value = static_cast<float>(a + i * (b - a) / 10.0);
    }
    // Bounds as typed may have no series (a microvolt bound of 0 or below):
    // such a value is 0, as in the polar dialog's legend, never "nan".
    v[static_cast<size_t>(i)] = std::isfinite(value) ? value : 0.0f;
  }
  return v;
}

}  // namespace studies
