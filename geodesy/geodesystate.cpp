#include "geodesy/geodesystate.h"

namespace geodesy {

GeodesyStateRecord& GeodesyState() {
  static GeodesyStateRecord state;
  return state;
}

void ResetGeodesyState() { GeodesyState() = GeodesyStateRecord(); }

}  // namespace geodesy
