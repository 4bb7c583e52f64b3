#include "terrain/choicesettings.h"

#include <variant>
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
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  core::RegisterProgramSettings({
      row("PicExt", QStringLiteral("bmp"), &s.PicExt),
      row("UpdateSite", QString::fromLatin1(core::kDefaultUpdateSite), &s.UpdateSite),
  });
}

namespace {
// The row of one of these keys; registers the rows first when the table lacks
// them (read used without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterTerrainChoiceSettings();
  }
  return nullptr;
}
}  // namespace

QString TerrainChoiceSetting(const char* key) {
  const QString k = QString::fromLatin1(key);
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SaveTerrainChoiceSetting(const char* key, const QString& text) {
  const QString k = QString::fromLatin1(key);
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

}  // namespace terrain
