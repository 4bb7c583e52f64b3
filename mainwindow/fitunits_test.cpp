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
