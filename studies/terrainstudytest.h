#pragma once
// Analytic maps for the terrain studies' tests (visual, Fresnel, horizon,
// height above average terrain): a flat plane, a single cone, a plane
// tilted northward; and the frame of a picture showing the map one pixel per
// cell. Header-only.
#include <cmath>
#include <cstdint>

#include "geodesy/transforms.h"
#include "studies/polartestmap.h"
#include "terrain/terrainstate.h"

namespace studies::testing {

// cells x cells of sizeKm / (cells - 1) km around (47, 9), every cell at height.
inline void LoadFlatMap(int32_t cells, float sizeKm, int16_t height = 0) {
  MakeGrid(cells, 47.0, 9.0, sizeKm);
  terrain::ElevationGrid& g = terrain::TerrainState().ElevationGrid;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x) g.At(x, y) = height;
}

// A flat plane at 0 m with a cone of peak metres at column cx, row cy
// (rows from the south), falling to 0 over radius cells.
inline void LoadConeMap(int32_t cells, float sizeKm, int32_t cx, int32_t cy, double peak, double radius) {
  LoadFlatMap(cells, sizeKm, 0);
  terrain::ElevationGrid& g = terrain::TerrainState().ElevationGrid;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x) {
      const double r = std::hypot(x - cx, y - cy);
      if (r < radius) g.At(x, y) = static_cast<int16_t>(std::lround(peak * (1 - r / radius)));
    }
}

// The frame of a picture of the current map, one pixel per cell.
inline geodesy::PictureFrame MapFrame() {
  const terrain::TerrainStateRecord& s = terrain::TerrainState();
  geodesy::PictureFrame f;
  f.Pictype = geodesy::kMapPicture;
  f.lon1 = s.MapCorners.Lon[0], f.lat1 = s.MapCorners.Lat[0];
  f.lon2 = s.MapCorners.Lon[1], f.lat2 = s.MapCorners.Lat[1];
  f.lon3 = s.MapCorners.Lon[2], f.lat3 = s.MapCorners.Lat[2];
  f.lon4 = s.MapCorners.Lon[3], f.lat4 = s.MapCorners.Lat[3];
  f.width = s.ElevationGrid.width();
  f.height = s.ElevationGrid.height();
  return f;
}

// The geographic position of grid column x, row y (from the south).
inline void CellPosition(int32_t x, int32_t y, float& longitude, float& latitude) {
  const terrain::TerrainStateRecord& s = terrain::TerrainState();
  const auto& c = s.MapCorners;
  longitude = static_cast<float>(c.Lon[0] + (c.Lon[1] - c.Lon[0]) * x / s.ElevationGrid.LastX());
  latitude = static_cast<float>(c.Lat[3] + (c.Lat[0] - c.Lat[3]) * y / s.ElevationGrid.LastY());
}

}  // namespace studies::testing
