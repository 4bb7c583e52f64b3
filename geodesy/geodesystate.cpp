#include "geodesy/geodesystate.h"

namespace geodesy {

GeodesyStateRecord& GeodesyState() {
  static GeodesyStateRecord state;
  return state;
}

void KeepCursorPosition(float longitude, float latitude) {
  while (longitude > 180) longitude -= 360;
  while (longitude < -180) longitude += 360;
  GeodesyState().CursorLongitude = longitude;
  GeodesyState().CursorLatitude = latitude;
}

void ResetGeodesyState() { GeodesyState() = GeodesyStateRecord(); }

}  // namespace geodesy
