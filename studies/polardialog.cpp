/*
 * Moves coverage thresholds between their stored form and the boxes where they are edited.
 * ThresholdTexts turns stored values into box texts, ThresholdBoxRange limits one box by the
 * other, and ThresholdsAtDraw turns box values back into stored ones plus legend values.
 * Microvolts are stored as dBm, so both ends of that path convert. The functions share no state,
 * and each works from its arguments alone.
 */
#include "studies/polardialog.h"

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"
#include "studies/levels.h"
#include "studies/studystate.h"

namespace studies {

std::pair<QString, QString> ThresholdTexts(int16_t unit, float low, float high) {
  double from = 0, to = 0;
  if (unit > 0) {
    // A stored low of zero or more is not taken as dBm, so 1 and 40 give -107 and -67. Only the
    // dBm and microvolt cases use this pair; the others set their own.
    if (low >= 0) {
      from = -107, to = -67;
    } else {
      from = std::max(-200.0, std::min(-10.0, static_cast<double>(low)));
      // A high below the low is raised to it, so the pair never comes out reversed.
      to = std::max(from, std::min(-10.0, static_cast<double>(high)));
    }
  }
  switch (unit) {
    case kSUnit:
      if (low > 0) {
        from = std::max(1.0, std::min(60.0, static_cast<double>(low)));
        to = std::max(from, std::min(60.0, static_cast<double>(high)));
      } else {
        from = 1, to = 40;
      }
      return {core::FormatSigned(from, QStringLiteral("0")), core::FormatSigned(to, QStringLiteral("0"))};
    case kDbm:
      return {core::FormatSigned(from, QStringLiteral("0.0")), core::FormatSigned(to, QStringLiteral("0.0"))};
    case kMicrovolt:
      return {core::FormatSigned(DbmToMicrovolts(from), QStringLiteral("0.0000")),
              core::FormatSigned(DbmToMicrovolts(to), QStringLiteral("0.0000"))};
    default:
      // A low of -9.5 still passes and is raised to -9, while -107 falls through to the default
      // pair.
      if (low > -10) {
        from = std::max(-9.0, std::min(200.0, static_cast<double>(low)));
        to = std::max(from, std::min(200.0, static_cast<double>(high)));
      } else {
        from = 50, to = 200;
      }
      return {core::FormatSigned(from, QStringLiteral("0")), core::FormatSigned(to, QStringLiteral("0"))};
  }
}

std::pair<double, double> ThresholdBoxRange(int16_t unit, bool isFrom, double other) {
  double lo, hi, gap = 0.1;
  switch (unit) {
    case kDbm: lo = -200, hi = -10; break;
    case kMicrovolt: lo = 1e-20, hi = 1e20, gap = 0.0001; break;
    case kDbMicrovoltPerMetre: lo = -9, hi = 200; break;
    default: lo = 1, hi = 60; break;
  }
  return isFrom ? std::make_pair(lo, other - gap) : std::make_pair(other + gap, hi);
}

std::vector<int16_t> CommonNets(const network::NetworkModel& model, int16_t centre, int16_t mobile, int16_t studyNet,
                                int& selected) {
  std::vector<int16_t> nets;
  // Set before the early returns, so the caller gets a defined value even with an empty list.
  selected = 0;
  // The IsUnit checks must come before the Flags test, which uses both numbers as indexes.
  if (centre < 1 || centre == mobile || !model.IsUnit(centre) || !model.IsUnit(mobile)) return nets;
  if ((model.Units[static_cast<size_t>(centre)].Flags & 1) == 0 ||
      (model.Units[static_cast<size_t>(mobile)].Flags & 1) == 0)
    return nets;
  for (int16_t n = 1; n <= model.NetCount; ++n) {
    if (!model.IsMember(n, centre) || !model.IsMember(n, mobile)) continue;
    // The size before the push is the position this net is about to take: with nets 1 and 3
    // shared, study net 3 gives 1.
    if (n == studyNet) selected = static_cast<int>(nets.size());
    nets.push_back(n);
  }
  return nets;
}

bool CentreReceivesFor(int16_t direction, double ab, double ba) {
  if (direction == 0) return false;
  if (direction == 1) return true;
  return ba < ab;
}

DrawThresholds ThresholdsAtDraw(int16_t unit, double from, double to, bool autoSet, double rxThr) {
  DrawThresholds t;
  switch (unit) {
    case kDbm: {
      double low = ClampDbm(from), high = ClampDbm(to);
      if (autoSet) {
        // The high one must move first, since it needs the old low: -107 and -97 at -110 give
        // -100, then the low becomes -110.
        high = rxThr + (high - low);
        low = rxThr;
      }
      t.storedLow = static_cast<float>(low), t.storedHigh = static_cast<float>(high);
      t.legendFrom = low, t.legendTo = high;
      break;
    }
    case kMicrovolt: {
      double low = MicrovoltsToDbm(from), high = MicrovoltsToDbm(to);
      if (autoSet) {
        high = rxThr + (high - low);
        low = rxThr;
        t.legendFrom = DbmToMicrovolts(low), t.legendTo = DbmToMicrovolts(high);
      } else {
        // Without auto-set the legend keeps the box values themselves, limited in microvolts,
        // rather than a conversion to dBm and back.
        t.legendFrom = std::clamp(from, 1e-20, 1e20), t.legendTo = std::clamp(to, 1e-20, 1e20);
      }
      t.storedLow = static_cast<float>(low), t.storedHigh = static_cast<float>(high);
      break;
    }
    case kDbMicrovoltPerMetre:
      // Here, as for S-units, autoSet and rxThr play no part, and only the stored values are
      // limited.
      t.storedLow = static_cast<float>(std::max(-9.0, std::min(200.0, from)));
      t.storedHigh = static_cast<float>(std::max(-9.0, std::min(200.0, to)));
      t.legendFrom = from, t.legendTo = to;
      break;
    default:
      t.storedLow = static_cast<float>(std::max(1.0, std::min(60.0, from)));
      t.storedHigh = static_cast<float>(std::max(1.0, std::min(60.0, to)));
      t.legendFrom = from, t.legendTo = to;
      break;
  }
  return t;
}

bool PolarThresholdsLeaveNothing(const network::CoverageSettingsRecord& coverage, bool drawPattern, bool networkModel,
                                 bool thresholdRule, float lowMargin, float highMargin) {
  if (!(coverage.AreaStyle & kAreaFill) || coverage.Contour > 0 || drawPattern) return false;
  if (coverage.AreaColor == 0 || networkModel || !thresholdRule) return false;
  // Equal margins count as leaving nothing, and so does a margin that is not a number, because the
  // comparison is negated.
  return !(highMargin > lowMargin);
}

}  // namespace studies
