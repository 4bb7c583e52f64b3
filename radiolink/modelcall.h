#pragma once
// The call of the propagation model (LRnew of the maker's library) for the
// prepared terrain profile: sets the point-loss mode and the urban or forest
// input, marks antenna heights at or above the fixed-elevation threshold as
// altitudes, calls the model and returns the margin of the weaker direction.
#include <QString>

#include <cstdint>
#include <functional>

#include "zvwdlx32/model.h"

namespace radiolink {

// The arrays handed to the model, each by its first element (indexes 0..2005;
// the clutter tables 0..15).
struct ModelArrays {
  double* elevationProfile = nullptr;
  double* pointLoss = nullptr;
  const double* clutterHeights = nullptr;
  const double* clutterDensities = nullptr;
  const uint8_t* landCover = nullptr;
};

// What the call needs besides the record and the arrays.
struct ModelCallInputs {
  int16_t endPointOnly = 0;            // > 0: the loss at the far end only
  float fixedElevationThreshold = 0;   // > 0: heights at or above it are altitudes
  double netExtraLossPercent = 0;      // the net's urban or forest share of the path, %
  double allowedLossAB = 0;            // largest loss each direction stands, dB
  double allowedLossBA = 0;
  bool showFailureMessage = true;      // false: the caller tells the user once
};

// The model's entry point in the maker's library, looked up by name at the
// first call (null while the library or the entry point is missing).
LRnewFunction ResolveModelEntry();

// The message shown when the model cannot be called: "error in DLL", CR,
// "cannot compute".
QString ModelFailureMessage();

// The bit of ModelRecord.WarningCode by which the model says it computed no
// loss for its inputs (a height, band or constant beyond its limits); the
// record's PathLoss is then 1000 dB, as on the failure path.
constexpr int32_t kModelCannotCompute = 0x8000;

// Whether the call just made on `record` with `entry` was refused by the
// model (its cannot-compute bit). A missing model (entry null) refuses
// nothing: its absence is told on its own.
inline bool ModelRefusedCall(const ::ModelRecord& record, LRnewFunction entry) {
  return entry != nullptr && (record.WarningCode & kModelCannotCompute) != 0;
}

// The status line's word on a run in which the model refused `count` of its
// paths (links, radials, points): "cannot compute: " and the count. Empty
// for none.
QString ModelRefusalsText(int64_t count);

// The call on explicit record and arrays. entry null is the failure path: the
// message with the warning icon, PathLoss 1000 dB, raised heights restored.
// Returns Min(allowedLossAB, allowedLossBA) - record.PathLoss.
double CallPropagationModelOn(::ModelRecord& record, const ModelArrays& arrays, const ModelCallInputs& inputs,
                              LRnewFunction entry);

// The urban or forest share of a net's path, in % (used when the variability
// mode's hundreds ask for it), through radiolink's port to the network
// model; 0 for every net while it is unbound.
double NetExtraLossPercent(int16_t net);

// The call on the program-wide record, profile arrays and clutter table, with
// the program's fixed-elevation threshold and the link budget of the last
// link set up. unitA and unitB are not used.
double CallPropagationModel(int16_t& unitA, int16_t& unitB, int16_t& net, int16_t& endPointOnly);

}  // namespace radiolink
