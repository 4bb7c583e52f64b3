/*
 * Works out the link from the central unit to one position, and separately the running distance
 * along a route. The link starts from a terrain profile whose end elevations are overwritten; the
 * elevation angle and the model call then read that profile, and the pattern gain needs the angle.
 * The base level plus gain less path loss gives the relative level. The distance sum works from
 * the input columns alone and needs them in route order.
 */
#include "route/routepoints.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "network/unitvalues.h"
#include "terrain/pathprofile.h"
#include "terrain/sampling.h"

namespace route {
namespace {

constexpr double kEarthRadiusKm = 6367;
constexpr double kDegree = 3.14159265358979323846 / 180;

}  // namespace

double RouteBaseLevel(const RoutePlan& plan) {
  switch (plan.direction) {
    case 0: return plan.budgetAB;
    case 1: return plan.budgetBA;
    default: return std::min(plan.budgetAB, plan.budgetBA);
  }
}

void ComputeRoutePoint(const RoutePlan& plan, float latitude, float longitude, float fileAltitude,
                       terrain::ProfileStateRecord& profile, ::ModelRecord& record, network::AntennaRotation& rotation,
                       RoutePointResult& out) {
  // Clearing first means the early return below leaves linked false and no values from an earlier
  // point.
  out = RoutePointResult{};
  double azimuth = -1, backAzimuth = -1;
  network::ComputeBearings(plan.centralLatitude, plan.centralLongitude, latitude, longitude, azimuth, backAzimuth);
  int16_t n = 0;
  if (plan.directSource != 0) {
    terrain::ProfileStateRecord& shared = terrain::ProfileState();
    // Element 1 holds the interval count; zeroing it keeps an earlier point's count from being
    // taken for this one.
    shared.ElevationProfile[1] = 0;
    terrain::ProfileRequest request;
    request.Lat1 = plan.centralLatitude, request.Lon1 = plan.centralLongitude;
    request.Height1 = plan.centralElevation + plan.centralAntennaHeight;
    request.Lat2 = latitude, request.Lon2 = longitude;
    request.Height2 = plan.mobileGroundElevation + plan.mobileAntennaHeight;
    request.Mode = 0;
    // When the build fails n stays 0, which ends in the return without a link.
    if (terrain::BuildPathProfile(request)) n = core::RoundHalfEven16(shared.ElevationProfile[1]);
    // Everything after this branch reads the caller's record, so the shared results are copied
    // over whichever way the profile was built.
    profile.ElevationProfile = shared.ElevationProfile;
    profile.ProfileLandCover = shared.ProfileLandCover;
    profile.ProfileLengthKm = shared.ProfileLengthKm;
    profile.ProfileAzimuth = shared.ProfileAzimuth;
    profile.ProfileBackAzimuth = shared.ProfileBackAzimuth;
    azimuth = shared.ProfileAzimuth;
    if (n < 1) profile.ElevationProfile[1] = 0;
  } else {
    n = terrain::BuildProfileBetweenInto(profile, plan.centralLongitude, plan.centralLatitude, longitude, latitude,
                                         azimuth, backAzimuth);
  }
  double* p = profile.ElevationProfile.data();
  p[3] = plan.centralElevation;
  // Ground elevations run from element 3 to element 3 + intervals, so 60 intervals put the mobile
  // end at element 63.
  const int last = int(p[1]) + 3;
  // Must precede the angle and the model call, which both read the end element.
  if (plan.useFileElevation && last < kProfileArraySize) p[last] = fileAltitude;
  out.elevation = plan.useFileElevation ? fileAltitude : static_cast<float>(p[std::min(last, kProfileArraySize - 1)]);
  out.intervals = n;
  if (n < 1) return;

  // A fresh copy for each point, since the call below leaves its losses and warning code in the
  // record.
  record = plan.record;
  out.elevationAngle = static_cast<float>(network::ComputeProfileElevationAngle(
      p, profile.ElevationProfile.size(), record.AntennaHeightA, record.AntennaHeightB, n, 0,
      plan.inputs.fixedElevationThreshold));
  out.distanceKm = static_cast<float>(profile.ProfileLengthKm);
  out.azimuth = static_cast<float>(azimuth);
  radiolink::ModelArrays arrays = plan.clutter;
  arrays.elevationProfile = p;
  arrays.pointLoss = profile.ProfileModelOutput.data();
  arrays.landCover = profile.ProfileLandCover.data();
  radiolink::ModelCallInputs inputs = plan.inputs;
  inputs.endPointOnly = 1;
  radiolink::CallPropagationModelOn(record, arrays, inputs, plan.entry);
  // Without a pattern the gain is 0 dB in each direction.
  const double gain = plan.pattern ? network::ComputeAntennaGainOf(*plan.pattern, rotation, out.azimuth,
                                                                    out.elevationAngle, plan.antennaAzimuth,
                                                                    plan.antennaTilt)
                                   : 0.0;
  out.linked = true;
  out.refused = plan.entry && (record.WarningCode & radiolink::kModelCannotCompute);
  out.pathLoss = record.PathLoss;
  out.urbanLoss = record.UrbanLoss;
  out.forestLoss = record.ForestLoss;
  // A base level of 120, a gain of -3 and a path loss of 100 give 17 dB.
  out.relativeLevel = static_cast<float>(RouteBaseLevel(plan) + gain - record.PathLoss);
  out.propagationMode = static_cast<uint8_t>(record.PropagationModeCode & 0xFF);
}

std::vector<float> ComputeRouteDistances(const RouteInputColumns& c) {
  std::vector<float> d(size_t(std::max(0, c.Count())), 0.0f);
  for (size_t i = 1; i < d.size(); ++i) {
    // A run start repeats the sum so far, so the gap adds nothing.
    if (c.SegmentStart[i] == 1) {
      d[i] = d[i - 1];
      continue;
    }
    const double dPhi = (double(c.Latitude[i]) - c.Latitude[i - 1]) * kDegree * kEarthRadiusKm;
    // East-west degrees shrink with the cosine of the mean latitude: at 60 degrees they count
    // half.
    const double dLambda = LongitudeStep(c.Longitude[i - 1], c.Longitude[i]) *
                           std::cos((double(c.Latitude[i]) + c.Latitude[i - 1]) * 0.5 * kDegree) * kDegree *
                           kEarthRadiusKm;
    // Metres to kilometres, so 100 m of climb enters the root as 0.1.
    const double dH = (double(c.FileAltitude[i]) - c.FileAltitude[i - 1]) * 0.001;
    d[i] = static_cast<float>(d[i - 1] + std::sqrt(dPhi * dPhi + dLambda * dLambda + dH * dH));
  }
  return d;
}

}  // namespace route
