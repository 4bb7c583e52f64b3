#include "terrain/terrainstate.h"

#include "core/programsettings.h"
#include "terrain/profilestate.h"

namespace terrain {

void ResetTerrainState() { TerrainState() = TerrainStateRecord{}; }

namespace {

void BindSettingsTo(TerrainStateRecord& s) {
  core::BindProgramSetting(QStringLiteral("mapNoData"), &s.NoDataElevation);
  core::BindProgramSetting(QStringLiteral("UseLandCover"), &s.UseLandCover);
  core::BindProgramSetting(QStringLiteral("LandCoverFile"), &s.LandCoverFile);
  core::BindProgramSetting(QStringLiteral("LandCoverIcon"), &s.LandCoverIcon);
  core::BindProgramSetting(QStringLiteral("LandHeightFile"), &s.LandHeightFile);
  core::BindProgramSetting(QStringLiteral("MaxPflPts"), &s.MaxPflPts);
  core::BindProgramSetting(QStringLiteral("SRTMuse"), &s.DirectElevationSource);
  core::BindProgramSetting(QStringLiteral("IGNMIS"), &s.IgnoreMissingFiles);
  for (int i = 0; i < kElevationLayerCount; ++i) {
    core::BindProgramSetting(QStringLiteral("DATASOURCE%1").arg(i), &s.ElevationLayerTypes[i]);
    core::BindProgramSetting(QStringLiteral("DRV%1").arg(i), &s.ElevationLayerFolders[i]);
  }
}

}  // namespace

void BindTerrainSettings() { BindSettingsTo(TerrainState()); }

TerrainStateRecord& TerrainState() {
  static TerrainStateRecord state;
  static const bool bound = (BindSettingsTo(state), true);
  (void)bound;
  return state;
}


ProfileStateRecord& ProfileState() {
  static ProfileStateRecord state;
  return state;
}

void ResetProfileState() { ProfileState() = ProfileStateRecord{}; }

int32_t ClampedMaxPflPts(int32_t maxPflPts) {
  if (maxPflPts < 0) return 0;
  if (maxPflPts > kMaxProfileIntervals) return kMaxProfileIntervals;
  return maxPflPts;
}

}  // namespace terrain
