#include "editors/editorsettings.h"

#include <variant>
#include <vector>

#include "editors/patternviewer.h"
#include "core/programsettings.h"

namespace editors {

EditorSettingsRecord& EditorSettings() {
  static EditorSettingsRecord record;
  return record;
}

void RegisterEditorSettings() {
  EditorSettingsRecord& s = EditorSettings();
  // Read when an editor opens and written when it closes, as text.
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  core::RegisterProgramSettings({
      row("AntGridColor", QString::number(kDefaultGridColor), &s.AntGridColor),
      row("AntPlotColor", QString::number(kDefaultPlotColor), &s.AntPlotColor),
      row("AntBackColor", QString::number(kDefaultBackColor), &s.AntBackColor),
      row("SetMaster", QStringLiteral("False"), &s.SetMaster),
  });
}

namespace {
// The row of one of these keys; registers the rows first when the table lacks
// them (an editor opened used without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterEditorSettings();
  }
  return nullptr;
}
}  // namespace

QString EditorSetting(const char* key) {
  const QString k = QString::fromLatin1(key);
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SaveEditorSetting(const char* key, const QString& text) {
  const QString k = QString::fromLatin1(key);
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

}  // namespace editors
