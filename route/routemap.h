#pragma once
// The route over the map picture, painted through a surface over the
// picture's image (the caller brings the picture's kept image back first,
// which removes earlier route drawings, and shows the change after): an
// optional black border, the route coloured by level band run by run (a point without a
// link grey), optional waypoint circles, and the central antenna's pattern
// over a grey disc. Each stroke of one colour is painted as one polyline.
#include <cstdint>

#include "geodesy/transforms.h"
#include "network/antenna.h"
#include "pictures/surface.h"
#include "route/routejob.h"
#include "route/routeoutput.h"

namespace route {

struct RouteMapOptions {
  RouteLevelThresholds thresholds;
  bool blackBackground = false;
  bool showWaypoints = false;
  bool drawPattern = false;
  const network::AntennaPattern* pattern = nullptr;  // null: omnidirectional
  float antennaAzimuth = 0;
};

void DrawRouteOnMap(pictures::Surface& surface, const geodesy::PictureFrame& frame, const RoutePointTable& table,
                    const RouteMapOptions& options, float centralLongitude, float centralLatitude);

}  // namespace route
