#include "mainwindow/fitunits.h"

#include <gtest/gtest.h>

#include <vector>

namespace mainwindow {
namespace {

TEST(FitMapToUnits, CentreAndSizeWithTheMargin) {
  const FitUnit a{10.0f, 45.0f, true, true}, b{10.2f, 45.1f, true, true};
  const FitUnit hidden{20.0f, 50.0f, true, false}, off{11.0f, 46.0f, false, true}, unplaced{0, 0, true, true};
  const FitUnit single{7.5f, 47.25f, true, false};
  struct Case {
    const char* name;
    std::vector<FitUnit> units;
    int columns, rows;  // upper bounds of the grid
    float lon, lat, km;
  } cases[] = {
      // 0.2 x cos(45.05) = 0.1413 degrees beats 0.1: 17.27 km
      {"two units", {a, b, hidden, off, unplaced}, 399, 399, 10.1f, 45.05f, 17.27f},
      // hidden nets count only when no visible unit exists; one unit: 0.01 degree
      {"only hidden", {hidden, off, unplaced}, 399, 399, 20.0f, 50.0f, 1.22f},
      {"one unit", {single}, 399, 399, 7.5f, 47.25f, 1.22f},
      {"none", {off, unplaced}, 399, 399, 0, 0, 1.22f},
      // twice as many columns as rows: the east-west spread counts half (0.0707 < 0.1)
      {"2:1 grid", {a, b}, 799, 399, 10.1f, 45.05f, 12.22f},
      // Fiji, 179 E and 179.5 W: 1.5 degrees across 180, not 358.5 round the
      // other side; 1.5 x cos(-17.5) = 1.4306 degrees
      {"across 180", {{179.0f, -17.0f, true, true}, {-179.5f, -18.0f, true, true}}, 399, 399, 179.75f, -17.5f, 174.87f},
      // 179.5 E and 178.5 W: the centre, 180.5, is given back as 179.5 W
      {"centre past 180", {{179.5f, -17.0f, true, true}, {-178.5f, -18.0f, true, true}}, 399, 399, -179.5f, -17.5f, 233.16f},
      // 179 E and 179 W: the centre on 180 itself is given as 180 W, which the
      // map dialog takes (its centre runs from -180 to just under 180)
      {"centre on 180", {{179.0f, -17.0f, true, true}, {-179.0f, -18.0f, true, true}}, 399, 399, -180.0f, -17.5f, 233.16f},
  };
  for (const Case& c : cases) {
    const MapFitToUnits fit = FitMapToUnits(c.units.data(), int(c.units.size()), c.columns, c.rows);
    EXPECT_TRUE(fit.ok) << c.name;
    EXPECT_NEAR(fit.centreLongitude, c.lon, 1e-5) << c.name;
    EXPECT_NEAR(fit.centreLatitude, c.lat, 1e-5) << c.name;
    EXPECT_NEAR(fit.sizeKm, c.km, 0.005) << c.name;  // shown with two decimals
  }
  EXPECT_FALSE(FitMapToUnits(&a, 1, 0, 399).ok);  // a single column: the command ends
}

}  // namespace
}  // namespace mainwindow
