#pragma once
// The one model call of a grid study's cell: the loss at the far end of the
// profile in a worker's own record, with the clutter tables and the link
// budget of the pair; no message (the study tells a missing model once).
#include "radiolink/modelcall.h"
#include "terrain/profilestate.h"

namespace studies {

struct EndPointLink {
  radiolink::ModelArrays clutter;  // the clutter tables; the profile arrays are the caller's
  float fixedElevationThreshold = 0;
  double netExtraLossPercent = 0;
  double allowedLossAB = 0, allowedLossBA = 0;
  LRnewFunction entry = nullptr;
};

// record.PathLoss afterwards holds the loss (1000 dB when the model failed).
void CallEndPointModel(::ModelRecord& record, terrain::ProfileStateRecord& profile, const EndPointLink& link);

}  // namespace studies
