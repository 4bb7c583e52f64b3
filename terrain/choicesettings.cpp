#include "terrain/choicesettings.h"

#include <vector>

#include "core/updatesite.h"
#include "core/programsettings.h"

namespace terrain {

TerrainChoiceSettingsRecord& TerrainChoiceSettings() {
  static TerrainChoiceSettingsRecord record;
  return record;
}

void RegisterTerrainChoiceSettings() {
  TerrainChoiceSettingsRecord& s = TerrainChoiceSettings();
  // Read when used and written when chosen, as text.
  core::RegisterProgramSettings({
      core::TextSettingRow("PicExt", QStringLiteral("bmp"), &s.PicExt),
      core::TextSettingRow("UpdateSite", QString::fromLatin1(core::kDefaultUpdateSite), &s.UpdateSite),
  });
}

QString TerrainChoiceSetting(const char* key) {
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterTerrainChoiceSettings);
}

void SaveTerrainChoiceSetting(const char* key, const QString& text) {
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterTerrainChoiceSettings);
}

}  // namespace terrain
