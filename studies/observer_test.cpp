/*
 * Checks which source StudyObserverOf takes its place from. The unit and the cursor get different
 * values throughout, so a mix-up of the two shows in every compared field.
 */
#include "studies/observer.h"

#include <gtest/gtest.h>

#include "geodesy/geodesystate.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "terrain/terrainstate.h"

namespace studies {
namespace {

TEST(StudyObserverTest, TheUnitElseTheCursor) {
  network::ResetNetworkState();
  geodesy::ResetGeodesyState();
  terrain::ResetTerrainState();
  network::NetworkStateRecord& net = network::NetworkState();
  network::AllocateNetworkArrays(net, 1, 2, 2);
  // Units are numbered from 1: entry 2 is the last one here, and the cases below expect 0 to fall
  // back to the cursor.
  net.Units[2].Longitude = 9.34f, net.Units[2].Latitude = 47.25f, net.Units[2].Elevation = 2500;
  geodesy::GeodesyState().CursorLongitude = 9.5f;
  geodesy::GeodesyState().CursorLatitude = 47.5f;
  terrain::TerrainState().CursorElevation = 400;
  struct Case {
    int32_t unit;
    bool isUnit;
    float longitude, latitude, elevation;
  } cases[] = {
      {2, true, 9.34f, 47.25f, 2500},  // a unit: its stored ground elevation
      {3, false, 9.5f, 47.5f, 400},    // one past the last unit: the cursor item of the lists
      {0, false, 9.5f, 47.5f, 400},
      {-1, false, 9.5f, 47.5f, 400},
  };
  for (const Case& c : cases) {
    const StudyObserver o = StudyObserverOf(c.unit);
    EXPECT_EQ(o.isUnit, c.isUnit) << c.unit;
    EXPECT_EQ(o.longitude, c.longitude) << c.unit;
    EXPECT_EQ(o.latitude, c.latitude) << c.unit;
    EXPECT_EQ(o.groundElevation, c.elevation) << c.unit;
  }
  // These states are shared with other tests. The checks above are EXPECTs, so this reset is
  // reached even when one fails.
  network::ResetNetworkState();
  geodesy::ResetGeodesyState();
  terrain::ResetTerrainState();
}

}  // namespace
}  // namespace studies
