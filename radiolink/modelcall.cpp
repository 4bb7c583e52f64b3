/*
 * Runs the propagation model on a prepared terrain profile and turns the path loss into a link
 * margin. CallPropagationModel gathers the program-wide record, arrays and loss budget and hands
 * them to CallPropagationModelOn, which works only on what it is given. The record is both input
 * and output, so link state and profile must be filled beforehand.
 */
#include "radiolink/modelcall.h"

#include <algorithm>
#include <cmath>

#include "core/makerlib.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "core/texts.h"
#include "radiolink/linkstate.h"
#include "radiolink/ports.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"

namespace radiolink {

namespace {

// Stored texts of the model call.
constexpr char kDllErrorHex[] = "062E063706270020062F063100200044004C004C";  // error in DLL
constexpr char kCannotComputeHex[] =
    "0639062F064500200627064506A90627064600200645062D0627063306280647";  // cannot compute

}  // namespace

LinkStateRecord& LinkState() {
  static LinkStateRecord state;
  return state;
}

// Assigns over the one static record, so references already taken from LinkState() stay valid and
// see the defaults.
void ResetLinkState() { LinkState() = LinkStateRecord{}; }

LRnewFunction ResolveModelEntry() {
  static LRnewFunction entry = nullptr;
  // Only a found entry is kept; while the result is null, the next call looks again.
  if (!entry) entry = ZV_MAKER_ENTRY(LRnew);
  return entry;
}

QString ModelFailureMessage() {
  return core::ResolveText(kDllErrorHex) + QChar('\r') + core::ResolveText(kCannotComputeHex);
}

QString ModelRefusalsText(int64_t count) {
  if (count <= 0) return {};
  return core::ResolveText(kCannotComputeHex) + QStringLiteral(": ") + QString::number(count);
}

double CallPropagationModelOn(::ModelRecord& record, const ModelArrays& arrays, const ModelCallInputs& inputs,
                              LRnewFunction entry) {
  bool failed = entry == nullptr || arrays.elevationProfile == nullptr;

  // 1. Point-loss mode: the interval count for the far end only, else 0.
  if (!failed) {
    double n = arrays.elevationProfile[1];
    if (inputs.endPointOnly > 0) {
      // A NaN or infinite count cannot become an integer mode, so it takes the failure path
      // without calling the model.
      if (std::isfinite(n)) record.PointLossMode = core::RoundHalfEven(n);
      else failed = true;
    } else {
      record.PointLossMode = 0;
    }
  }

  // 2. Urban or forest share from the variability mode's hundreds.
  record.UrbanLoss = 0;
  record.ForestLoss = 0;
  // Integer division: 201 gives 2 and selects forest, 101 gives 1 and selects urban, while 1 and
  // 312 leave both shares at zero.
  int k = record.VariabilityMode / 100;
  if (k == 1) record.UrbanLoss = inputs.netExtraLossPercent;
  else if (k == 2) record.ForestLoss = inputs.netExtraLossPercent;

  // 3. Heights at or above the threshold reach the model as altitudes (+100000).
  if (inputs.fixedElevationThreshold > 0) {
    // Compared in single precision like the threshold: as a double, a height of 30.1 would fall
    // just below 30.1f.
    if (static_cast<float>(record.AntennaHeightA) >= inputs.fixedElevationThreshold) record.AntennaHeightA += kAltitudeMarkM;
    if (static_cast<float>(record.AntennaHeightB) >= inputs.fixedElevationThreshold) record.AntennaHeightB += kAltitudeMarkM;
    if (!failed) entry(arrays.elevationProfile, arrays.pointLoss, arrays.clutterHeights, arrays.clutterDensities,
                       arrays.landCover, &record);
    // Undone by size, not by a flag, on the failure path too, so a repeated call does not add the
    // mark twice: 100030 returns to 30.
    if (record.AntennaHeightA > kAltitudeMarkM - 1.0) record.AntennaHeightA -= kAltitudeMarkM;
    if (record.AntennaHeightB > kAltitudeMarkM - 1.0) record.AntennaHeightB -= kAltitudeMarkM;
  } else if (!failed) {
    entry(arrays.elevationProfile, arrays.pointLoss, arrays.clutterHeights, arrays.clutterDensities,
          arrays.landCover, &record);
  }

  if (failed) {
    if (inputs.showFailureMessage) core::ShowMessage(ModelFailureMessage(), core::vbExclamation);
    // Set even when the message is switched off, so the margin drops far below zero: 137 - 1000 =
    // -863.
    record.PathLoss = kModelFailureLossDb;
  }
  // 4. The margin of the weaker direction.
  return std::min(inputs.allowedLossAB, inputs.allowedLossBA) - record.PathLoss;
}

double NetExtraLossPercent(int16_t net) { return RadiolinkPorts().NetExtraLossPercent(net); }

double CallPropagationModel(int16_t& unitA, int16_t& unitB, int16_t& net, int16_t& endPointOnly) {
  (void)unitA;
  (void)unitB;
  auto& profile = terrain::ProfileState();
  auto& table = terrain::LandCoverTable();
  auto& link = LinkState();
  ModelArrays arrays;
  arrays.elevationProfile = profile.ElevationProfile.data();
  arrays.pointLoss = profile.ProfileModelOutput.data();
  arrays.clutterHeights = table.ClutterHeights.data();
  arrays.clutterDensities = table.ClutterDensities.data();
  arrays.landCover = profile.ProfileLandCover.data();
  ModelCallInputs inputs;
  inputs.endPointOnly = endPointOnly;
  inputs.fixedElevationThreshold = core::StartupState().FixedElevationThreshold;
  inputs.netExtraLossPercent = NetExtraLossPercent(net);
  inputs.allowedLossAB = link.AllowedLossAB;
  inputs.allowedLossBA = link.AllowedLossBA;
  // The shared record is changed in place, so its PathLoss can be read from LinkState()
  // afterwards. showFailureMessage keeps its default, so each failing call shows the message.
  return CallPropagationModelOn(link.ModelRecord, arrays, inputs, ResolveModelEntry());
}

}  // namespace radiolink
