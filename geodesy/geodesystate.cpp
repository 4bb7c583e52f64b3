#include "geodesy/geodesystate.h"

#include <cmath>

namespace geodesy {

GeodesyStateRecord& GeodesyState() {
  static GeodesyStateRecord state;
  return state;
}

void KeepCursorPosition(float longitude, float latitude) {
  // One step whatever the size: a loop of 360 steps never ends on a huge
  // float. Halfway stays on the side it came from (540 is 180, -540 is -180).
  const float wrapped = std::remainder(longitude, 360.0f);
  longitude = std::fabs(wrapped) == 180.0f ? std::copysign(180.0f, longitude) : wrapped;
  GeodesyState().CursorLongitude = longitude;
  GeodesyState().CursorLatitude = latitude;
}

void ResetGeodesyState() { GeodesyState() = GeodesyStateRecord(); }

}  // namespace geodesy
