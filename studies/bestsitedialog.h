#pragma once
// The rules behind the best-site dialog that need no window: the nets the
// chosen units allow, what a route file's extension switches on, the legend
// values of the percentage scale and whether Draw has a complete choice.
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "network/networkstate.h"

namespace studies {

// The nets, in order, that hold the enabled central unit and, in waypoint
// mode, also the enabled mobile unit, when it differs from the centre.
std::vector<int16_t> BestSiteNets(const network::NetworkModel& model, int16_t centre, int16_t mobile,
                                  bool networkMode);

// By the last three characters of the route file (trimmed, any case): "plt"
// enables both, "dat" draw route only, "txt" file heights only; false for
// anything else (both keep their state).
bool RouteFileSwitches(const QString& text, bool& drawRoute, bool& fileHeights);

// The eleven values of the percentage legend: min + i (max - min) / 10.
std::array<float, 11> BestSiteLegendValues(float minPercent, float maxPercent);

}  // namespace studies
