/*
 * Fills a study's standpoint from the unit's record or, failing that, from the cursor kept in the
 * geodesy and terrain states.
 */
#include "studies/observer.h"

#include "geodesy/geodesystate.h"
#include "network/networkstate.h"
#include "terrain/terrainstate.h"

namespace studies {

StudyObserver StudyObserverOf(int32_t unit) {
  const network::NetworkStateRecord& net = network::NetworkState();
  StudyObserver o;
  // IsUnit has to come before the lookup, since the number is used directly as an index.
  if (net.IsUnit(unit)) {
    const network::UnitRecord& u = net.Units[static_cast<size_t>(unit)];
    o.longitude = u.Longitude;
    o.latitude = u.Latitude;
    o.groundElevation = u.Elevation;
    o.isUnit = true;
  } else {
    o.longitude = geodesy::GeodesyState().CursorLongitude;
    o.latitude = geodesy::GeodesyState().CursorLatitude;
    o.groundElevation = terrain::TerrainState().CursorElevation;
  }
  return o;
}

}  // namespace studies
