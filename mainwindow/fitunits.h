#pragma once
// Fitting the map to the units: the centre and north-south size, with a
// margin of 10 %, of a map that covers the placed units of the network.
namespace mainwindow {

// One unit as the fit sees it.
struct FitUnit {
  float longitude = 0, latitude = 0;  // degrees; (0, 0) is "not placed"
  bool enabled = false;               // bit 0 of the unit's flags
  bool inVisibleNet = false;          // a member of at least one visible net
};

struct MapFitToUnits {
  bool ok = false;  // false when there is no grid or it has a single column
  float centreLongitude = 0, centreLatitude = 0;
  float sizeKm = 0;
};

// Counts the placed, enabled units of visible nets, or when there are none
// every placed, enabled unit. The east-west spread is weighed by the cosine
// of the centre latitude and the grid's aspect (its upper bounds, columns
// - 1 and rows - 1); the size is the larger spread, at least 0.01 degree,
// times 1.1 in km on a sphere of 6367 km. No unit at all gives the centre
// (0, 0) and 1.22 km.
MapFitToUnits FitMapToUnits(const FitUnit* units, int count, int gridLastColumn, int gridLastRow);

}  // namespace mainwindow
