#include "geodesy/geodesystate.h"

#include <cmath>

namespace geodesy {

GeodesyStateRecord& GeodesyState() {
  static GeodesyStateRecord state;
  return state;
}

void KeepCursorPosition(float longitude, float latitude) {
  // One step whatever the size: a loop of 360 steps never ends on a huge float.
  longitude = std::remainder(longitude, 360.0f);
  GeodesyState().CursorLongitude = longitude;
  GeodesyState().CursorLatitude = latitude;
}

void ResetGeodesyState() { GeodesyState() = GeodesyStateRecord(); }

}  // namespace geodesy
