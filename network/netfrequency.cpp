/*
 * Decides whether a band has a usable mean frequency and warns the user when it does not. Both the
 * silent tests and the ones that show a message end in IsUsableMeanFrequency, so they cannot
 * disagree; the variants taking a net read its band from the shared network state.
 */
#include "network/netfrequency.h"

#include <cmath>

#include "core/messages.h"
#include "core/texts.h"
#include "network/networkstate.h"

namespace network {

namespace {

// the net's frequency is not valid:
const char kNoValidFrequency[] =
    "0641063106A906270646063300200634062806A90647002006450639062A062806310020064606CC0633062A003A";

}  // namespace

// NaN fails the comparison with 0, while positive infinity passes it and is stopped by isfinite.
bool IsUsableMeanFrequency(double meanFrequencyMHz) { return meanFrequencyMHz > 0 && std::isfinite(meanFrequencyMHz); }

bool IsUsableFrequency(float minFrequencyMHz, float maxFrequencyMHz) {
  // Widening before the sum keeps two large floats from overflowing to infinity. Only the mean
  // counts: -10 and 30 give 10 and pass.
  return IsUsableMeanFrequency((double(minFrequencyMHz) + double(maxFrequencyMHz)) / 2);
}

bool IsUsableNetFrequency(int16_t net) {
  const NetworkStateRecord& model = NetworkState();
  if (!model.IsNet(net)) return true;
  const NetRecord& n = model.Nets[static_cast<size_t>(net)];
  return IsUsableFrequency(n.MinFrequency, n.MaxFrequency);
}

QString UnusableFrequencyText(float minFrequencyMHz, float maxFrequencyMHz) {
  return core::ResolveText(kNoValidFrequency) +
         QStringLiteral(" %1 - %2 MHz").arg(minFrequencyMHz).arg(maxFrequencyMHz);
}

bool CheckStudyFrequency(float minFrequencyMHz, float maxFrequencyMHz) {
  if (IsUsableFrequency(minFrequencyMHz, maxFrequencyMHz)) return true;
  core::ShowMessage(UnusableFrequencyText(minFrequencyMHz, maxFrequencyMHz), core::vbExclamation);
  return false;
}

bool CheckStudyNetFrequency(int16_t net) {
  const NetworkStateRecord& model = NetworkState();
  if (!model.IsNet(net)) return true;
  const NetRecord& n = model.Nets[static_cast<size_t>(net)];
  return CheckStudyFrequency(n.MinFrequency, n.MaxFrequency);
}

}  // namespace network
