/*
 * Keeps the editors' settings as text in one shared record and ties each key to its field there.
 * Reads and saves both pass RegisterEditorSettings along, so a key also works before the rows were
 * registered at start.
 */
#include "editors/editorsettings.h"

#include <vector>

#include "editors/patternviewer.h"
#include "core/programsettings.h"

namespace editors {

EditorSettingsRecord& EditorSettings() {
  // Built on the first call and kept until the program ends, so the field addresses given to the
  // rows stay valid.
  static EditorSettingsRecord record;
  return record;
}

void RegisterEditorSettings() {
  EditorSettingsRecord& s = EditorSettings();
  // Read when an editor opens and written when it closes, as text.
  core::RegisterProgramSettings({
      core::TextSettingRow("AntGridColor", QString::number(kDefaultGridColor), &s.AntGridColor),
      core::TextSettingRow("AntPlotColor", QString::number(kDefaultPlotColor), &s.AntPlotColor),
      core::TextSettingRow("AntBackColor", QString::number(kDefaultBackColor), &s.AntBackColor),
      core::TextSettingRow("SetMaster", QStringLiteral("False"), &s.SetMaster),
  });
}

QString EditorSetting(const char* key) {
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterEditorSettings);
}

void SaveEditorSetting(const char* key, const QString& text) {
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterEditorSettings);
}

}  // namespace editors
