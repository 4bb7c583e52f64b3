#pragma once
// The rules behind the polar coverage dialog that need no window: the
// threshold texts a unit shows, the ranges of the threshold boxes, the nets
// two units share, which end receives for automatic thresholds, and the
// thresholds Draw stores.
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "network/networkstate.h"

namespace studies {

// The two threshold texts a unit shows, from the stored thresholds (dBm for
// dBm and microvolts, S-values, dBuV/m); a pair that does not fit the unit
// gives its default pair.
std::pair<QString, QString> ThresholdTexts(int16_t unit, float storedLow, float storedHigh);

// The range of the "from" box (isFrom) or the "to" box given the other
// box's value, by unit (S-unit for any other value).
std::pair<double, double> ThresholdBoxRange(int16_t unit, bool isFrom, double other);

// The nets, in order, in which both units are members, when the centre is a
// unit, the two differ and both are enabled; `selected` is the position of
// studyNet among them, 0 when it is not there.
std::vector<int16_t> CommonNets(const network::NetworkModel& model, int16_t centre, int16_t mobile, int16_t studyNet,
                                int& selected);

// Whether the centre is the receiving end of the study: direction 1, or 2
// when the centre-to-mobile direction has more allowed loss (the engine's
// rule: a tie means the centre transmits).
bool CentreReceivesFor(int16_t direction, double nominalAllowedLossAB, double nominalAllowedLossBA);

// Draw's thresholds from the two box values in a unit: what is stored
// (dBm for dBm and microvolts) and what the legend is built from (the unit's
// own values). With autoSet (dBm and microvolts only) the low threshold
// becomes the receiver threshold and the high one keeps the distance.
struct DrawThresholds {
  float storedLow = 0, storedHigh = 0;
  double legendFrom = 0, legendTo = 0;
};
DrawThresholds ThresholdsAtDraw(int16_t unit, double from, double to, bool autoSet, double rxThresholdDbm);

// With a single fill colour drawn only below the upper threshold (the
// upper-limit box) and nothing else drawn (no contour, which lies at the
// lower threshold, and no pattern of the centre's antenna), an upper
// threshold at or below the lower one leaves no level to draw. The margins
// are the two thresholds over the receiver threshold as the study takes
// them: S-values give the lower edge of the low one and the upper edge of
// the high one. The colour table and the network model's colours, whose
// link-status margins replace the thresholds, draw whatever they are.
bool PolarThresholdsLeaveNothing(const network::CoverageSettingsRecord& coverage, bool drawPattern, bool networkModel,
                                 bool thresholdRule, float lowMargin, float highMargin);

}  // namespace studies
