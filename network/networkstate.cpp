/*
 * Holds the program's single network state and keeps track of a unit's own place while it stands
 * at a lent one.
 */
#include "network/networkstate.h"

namespace network {

NetworkStateRecord& NetworkState() {
  static NetworkStateRecord state;
  return state;
}

void ResetNetworkState() { NetworkState() = NetworkStateRecord(); }

bool OwnPlaceOf(const NetworkStateRecord& m, int16_t unit, float& longitude, float& latitude) {
  // On failure both outputs keep their previous values.
  if (!m.IsUnit(unit) || size_t(unit) >= m.Units.size()) return false;
  const UnitRecord& u = m.Units[size_t(unit)];
  const NetworkStateRecord::LentPlaceRecord& lent = m.LentPlace;
  // A live fix that moved the unit meanwhile is its own place.
  if (lent.Unit == unit && u.Longitude == lent.LentLongitude && u.Latitude == lent.LentLatitude) {
    longitude = lent.OwnLongitude, latitude = lent.OwnLatitude;
  } else {
    longitude = u.Longitude, latitude = u.Latitude;
  }
  return true;
}

NetworkStateRecord::LentPlaceRecord LendPlace(NetworkStateRecord& m, int16_t unit, float lentLongitude,
                                              float lentLatitude) {
  const NetworkStateRecord::LentPlaceRecord outer = m.LentPlace;
  float ownLongitude = 0, ownLatitude = 0;
  // Going through OwnPlaceOf keeps nested lends right: a unit from longitude 9 lent to 10, then to
  // 11, still has 9 as its own. An invalid unit leaves LentPlace unchanged.
  if (OwnPlaceOf(m, unit, ownLongitude, ownLatitude))
    m.LentPlace = {unit, ownLongitude, ownLatitude, lentLongitude, lentLatitude};
  return outer;
}

}  // namespace network
