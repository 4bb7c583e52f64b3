#pragma once
// The route job's link at one position, as a parameter form: a plan made once
// on the window thread (the link set up for the central and the mobile unit,
// the central antenna's pattern and pointing, the direction), and a function
// that touches nothing but its arguments, so that workers compute points at
// once, each with its own profile record, model record and antenna rotation.
// The mobile unit is not moved: its profile is built from the position.
// RouteDistance, the only value that chains points, is summed afterwards in
// point order.
#include <cstdint>
#include <vector>

#include "network/antenna.h"
#include "radiolink/modelcall.h"
#include "route/routefile.h"
#include "terrain/profilestate.h"

namespace route {

struct RoutePlan {
  float centralLongitude = 0, centralLatitude = 0;
  double centralElevation = 0;     // the central unit's stored ground elevation (profile element 3)
  ::ModelRecord record{};          // as SetupLinkModel left it for the pair
  radiolink::ModelArrays clutter;  // the clutter tables (the profile arrays come per point)
  radiolink::ModelCallInputs inputs;
  LRnewFunction entry = nullptr;
  const network::AntennaPattern* pattern = nullptr;  // null: omnidirectional
  float antennaAzimuth = 0, antennaTilt = 0;
  int16_t direction = 0;           // 0 central transmits, 1 central receives, 2 worst case
  double budgetAB = 0, budgetBA = 0;  // level budgets without pattern gains
  bool useFileElevation = false;
  // Profiles read from the elevation files (DirectElevationSource 1 or 2)
  // instead of the map grid: built through the program-wide profile, so the
  // points are then computed on one thread. 2: no link where data are missing.
  int16_t directSource = 0;
  double centralAntennaHeight = 0, mobileGroundElevation = 0, mobileAntennaHeight = 0;
};

struct RoutePointResult {
  bool linked = false;            // a profile was built and the model called
  int16_t intervals = 0;          // n of the profile
  float relativeLevel = 0;        // dB above the receiving unit's threshold
  float elevation = 0;            // ground elevation of the mobile end, m
  float distanceKm = 0, azimuth = 0, elevationAngle = 0;
  uint8_t propagationMode = 0;    // low byte of the model's mode code
  double pathLoss = 0, urbanLoss = 0, forestLoss = 0;
  bool refused = false;           // the model refused the inputs: no loss (1000 dB)
};

// The base level of the plan's direction: budget A to B, B to A, or the smaller.
double RouteBaseLevel(const RoutePlan& plan);

// The link at a position (the profile from the central unit to it, the end
// element set from the file's altitude when asked, one model call for the
// far end, the central pattern's gain toward it). With a direct source it
// uses (and leaves) the program-wide profile: the window thread's only.
void ComputeRoutePoint(const RoutePlan& plan, float latitude, float longitude, float fileAltitude,
                       terrain::ProfileStateRecord& profile, ::ModelRecord& record, network::AntennaRotation& rotation,
                       RoutePointResult& out);

// Distance along the route from point 1, km: 0 at a run's first point
// after a gap (it keeps the value before), else the step from the point
// before on a sphere of 6367 km with the altitude difference.
std::vector<float> ComputeRouteDistances(const RouteInputColumns& columns);

}  // namespace route
