#pragma once
// What the terrain procedures need from subsystems above them (map pictures,
// map history, network model, main window, downloads). Those subsystems bind
// these at start-up; until they do, each call is a harmless no-op, so the
// terrain logic and its tests run on their own. These are deliberately the
// least the terrain model needs, not the neighbours' full interfaces.
#include <QString>

#include <cstdint>
#include <functional>

namespace terrain {

struct TerrainServicesRecord {
  // Recomputes the elevation colour scale of the map drawing from the map's
  // height range (map pictures).
  std::function<void()> RebuildColorThresholds;
  // The path of the current network file (network model); empty when none.
  std::function<QString()> LastProject;
  // The longitude and latitude of a unit of the network; false when the
  // index names no unit.
  std::function<bool(int16_t unit, float* longitude, float* latitude)> UnitPosition;
  // Bearings in degrees from unit a to b and from b to a; both -1 on failure.
  std::function<void(int16_t a, int16_t b, double* azimuth, double* backAzimuth)> ComputeUnitBearings;
  // Hides the unit and link overlays of every picture window.
  std::function<void()> ClearPictureOverlays;
  // Fetches a file (downloads): 0 failed, 1 done, 2 missing or refused.
  std::function<int16_t(const QString& address, const QString& localFile, const QString& caption)> DownloadFile;
  // Extracts a zip archive into a folder, overwriting; false on failure.
  std::function<bool(const QString& archive, const QString& folder)> UnzipToFolder;
};

TerrainServicesRecord& TerrainServices();

}  // namespace terrain
