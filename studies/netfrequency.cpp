/*
 * Decides by the middle of a frequency range whether a study can use it, and tells the user when
 * it cannot. The Is functions answer silently, the Check functions also show the message; the net
 * variants take the range from the network state.
 */
#include "studies/netfrequency.h"

#include <cmath>

#include "core/messages.h"
#include "core/texts.h"
#include "network/networkstate.h"

namespace studies {

namespace {

// the net's frequency is not valid:
const char kNoValidFrequency[] =
    "0641063106A906270646063300200634062806A90647002006450639062A062806310020064606CC0633062A003A";

}  // namespace

bool IsUsableFrequency(float minFrequencyMHz, float maxFrequencyMHz) {
  // Widened to double first, so two large floats cannot overflow in the sum. Only the middle
  // counts: -10 and 30 give 10 and pass.
  const double f = (double(minFrequencyMHz) + double(maxFrequencyMHz)) / 2;
  return f > 0 && std::isfinite(f);
}

bool IsUsableNetFrequency(int16_t net) {
  const network::NetworkStateRecord& model = network::NetworkState();
  if (!model.IsNet(net)) return true;
  const network::NetRecord& n = model.Nets[static_cast<size_t>(net)];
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
  const network::NetworkStateRecord& model = network::NetworkState();
  // A number that names no net passes without a message and is never used as an index.
  if (!model.IsNet(net)) return true;
  const network::NetRecord& n = model.Nets[static_cast<size_t>(net)];
  return CheckStudyFrequency(n.MinFrequency, n.MaxFrequency);
}

}  // namespace studies
