/*
 * Runs the propagation model for the far end of one profile, putting a worker's own record and
 * profile arrays together with the link's clutter tables and loss limits.
 */
#include "studies/endpointloss.h"

namespace studies {

void CallEndPointModel(::ModelRecord& record, terrain::ProfileStateRecord& profile, const EndPointLink& link) {
  // A local copy, so the profile pointers set below never reach the caller's link.
  radiolink::ModelArrays arrays = link.clutter;
  arrays.elevationProfile = profile.ElevationProfile.data();
  arrays.pointLoss = profile.ProfileModelOutput.data();
  arrays.landCover = profile.ProfileLandCover.data();
  radiolink::ModelCallInputs inputs;
  inputs.endPointOnly = 1;
  inputs.fixedElevationThreshold = link.fixedElevationThreshold;
  inputs.netExtraLossPercent = link.netExtraLossPercent;
  inputs.allowedLossAB = link.allowedLossAB;
  inputs.allowedLossBA = link.allowedLossBA;
  inputs.showFailureMessage = false;
  radiolink::CallPropagationModelOn(record, arrays, inputs, link.entry);
}

}  // namespace studies
