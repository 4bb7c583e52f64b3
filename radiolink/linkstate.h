#pragma once
// Program-wide state of the radio links: the propagation model's record and
// the link-budget values of the last link set up. Filled by the link set-up
// and the model call, read by the link window, the reports and the studies.
#include <cstdint>

#include "zvwdlx32/model.h"

namespace radiolink {

struct LinkStateRecord {
  ::ModelRecord ModelRecord{};  // the model's parameter and result record (208 bytes, packed)
  double LinkAzimuthAB = 0, LinkAzimuthBA = 0;      // degrees, set by the profile builders
  double LinkElevationAB = 0, LinkElevationBA = 0;  // degrees
  double LinkGainA = 0, LinkGainB = 0;              // dBi toward the other end
  double AllowedLossAB = 0, AllowedLossBA = 0;      // largest loss each direction stands, dB
  double NominalAllowedLossAB = 0, NominalAllowedLossBA = 0;
  // True while the route window is loaded: the link window then disables
  // and ignores the items from 6 up of its View menu.
  int16_t RouteWindowOpen = 0;
};

LinkStateRecord& LinkState();
void ResetLinkState();  // for tests

}  // namespace radiolink
