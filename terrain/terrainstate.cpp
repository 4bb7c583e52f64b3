#include "terrain/terrainstate.h"

#include "core/settings.h"
#include "terrain/profilestate.h"

namespace terrain {
namespace {

bool ReadBool(const QString& key, const QString& def) {
  const QString v = core::GetSettingValue(key, def).trimmed().toLower();
  return v == QLatin1String("true") || v == QLatin1String("-1") || v == QLatin1String("1");
}

template <typename T>
T ReadNumber(const QString& key, T def) {
  bool ok = false;
  const long long v = core::GetSettingValue(key, QString::number(def)).trimmed().toLongLong(&ok);
  if (!ok) return def;
  return static_cast<T>(v);
}

}  // namespace

TerrainStateRecord& TerrainState() {
  static TerrainStateRecord state;
  return state;
}

void ResetTerrainState() { TerrainState() = TerrainStateRecord{}; }

void LoadTerrainSettings() {
  TerrainStateRecord& s = TerrainState();
  s.NoDataElevation = ReadNumber<int16_t>(QStringLiteral("mapNoData"), 0);
  s.UseLandCover = ReadBool(QStringLiteral("UseLandCover"), QStringLiteral("True")) ? -1 : 0;
  s.LandCoverIcon = ReadBool(QStringLiteral("LandCoverIcon"), QStringLiteral("True")) ? -1 : 0;
  s.IgnoreMissingFiles = ReadBool(QStringLiteral("IGNMIS"), QStringLiteral("False")) ? -1 : 0;
  s.DirectElevationSource = ReadNumber<int16_t>(QStringLiteral("SRTMuse"), 0);
  s.MaxPflPts = ReadNumber<int32_t>(QStringLiteral("MaxPflPts"), 2000);
  s.LandCoverFile = core::GetSettingValue(QStringLiteral("LandCoverFile"), QString());
  s.LandHeightFile = core::GetSettingValue(QStringLiteral("LandHeightFile"), QString());
  for (int i = 0; i < kElevationLayerCount; ++i) {
    const QString digit = QString::number(i);
    s.ElevationLayerTypes[i] =
        ReadNumber<int16_t>(QStringLiteral("DATASOURCE") + digit, static_cast<int16_t>(i == 0 ? kLayerSrtm : kLayerNone));
    s.ElevationLayerFolders[i] = core::GetSettingValue(QStringLiteral("DRV") + digit, QStringLiteral("C"));
  }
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
