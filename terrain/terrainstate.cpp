#include "terrain/terrainstate.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "terrain/internet/internetservers.h"
#include "terrain/profilestate.h"

namespace terrain {

void ResetTerrainState() { TerrainState() = TerrainStateRecord{}; }

namespace {

// A relative land-height name as stored (by an earlier version, which stored
// the held name as it was) made whole: it was relative to the folder current
// then, the project's, so it is looked up beside the last project, else taken
// in the program folder, the default's home; read as it stood, it named a
// file of the folder the program was started from. Empty, whole and
// drive-letter names stay as they are.
QString WholeStoredLandHeightName(const QString& stored) {
  const QString name = core::Normalise(stored.trimmed());
  if (name.isEmpty() || !core::IsRelativeName(name))
    return stored;
  const QString lastProject = core::GetSettingValue(QStringLiteral("LastProject"), QString()).trimmed();
  if (!lastProject.isEmpty()) {
    const QString beside = QDir::cleanPath(QFileInfo(lastProject).absoluteDir().filePath(name));
    if (core::FileExists(beside)) return beside;
  }
  return core::InProgramFolder(name);
}

}  // namespace

void RegisterTerrainSettings() {
  using C = core::SettingConversion;
  using G = core::SettingGroup;
  TerrainStateRecord& s = TerrainState();
  std::vector<core::SettingRow> rows = {
      {"LandCoverFile", "", C::Text, 0, 0, &s.LandCoverFile, G::LandCoverFile},
      {"UseLandCover", "True", C::Truth, 0, 0, &s.UseLandCover, G::LandCoverUse},
      {"LandCoverIcon", "True", C::Truth, 0, 0, &s.LandCoverIcon, G::LandCoverUse},
      {"LandHeightFile", "", C::Text, 0, 0, &s.LandHeightFile, G::LandHeightFile,
       [&s] { s.LandHeightFile = WholeStoredLandHeightName(s.LandHeightFile); },
       [] { return core::InProgramFolder(QStringLiteral("landheight.dat")); }},
      // The link export takes one point more than the profile's intervals, 3 to 2000.
      // A count below 2 (a file edited by hand) leaves no room for a
      // profile over the map grid, so that every link and study failed
      // without a word: it is read as the default.
      {"MaxPflPts", "2000", C::Locale, 0, 0, &s.MaxPflPts, G::General,
       [&s] {
         if (s.MaxPflPts < 2) s.MaxPflPts = 2000;
         const int64_t n = int64_t(s.MaxPflPts) + 1;
         core::ProgramSettings().LinkExportPointCount = int32_t(std::max<int64_t>(3, std::min<int64_t>(2000, n)));
       },
       {}},
      {"SRTMuse", "0", C::Locale, 0, 0, &s.DirectElevationSource, G::General},
      {"mapNoData", "0", C::Locale, 0, 0, &s.NoDataElevation, G::General},
  };
  for (int i = 0; i < kElevationLayerCount; ++i)
    rows.push_back({QStringLiteral("DATASOURCE%1").arg(i), i == 0 ? QStringLiteral("1") : QString(), C::Number, 0, 0,
                    &s.ElevationLayerTypes[i], G::General});
  for (int i = 0; i < kElevationLayerCount; ++i)
    rows.push_back({QStringLiteral("DRV%1").arg(i), QString(), C::Text, 0, 0, &s.ElevationLayerFolders[i], G::General, {},
                    [] { return core::UserDataFolder(QStringLiteral("terrain")); }});
  rows.push_back({"IGNMIS", "False", C::Truth, 0, 0, &s.IgnoreMissingFiles, G::General});
  core::RegisterProgramSettings(std::move(rows));
  RegisterInternetSettings();
}

TerrainStateRecord& TerrainState() {
  static TerrainStateRecord state;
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
