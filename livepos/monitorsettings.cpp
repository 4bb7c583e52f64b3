/*
 * Keeps four window values as text in one process-wide record that the settings rows point into,
 * and reads or saves them by key through core, handing along the registering function.
 */
#include "livepos/monitorsettings.h"

#include <vector>

#include "core/programsettings.h"

namespace livepos {

// Built on the first call and kept until program exit, so the field addresses given to the rows
// stay valid.
MonitorSettingsRecord& MonitorSettings() {
  static MonitorSettingsRecord record;
  return record;
}

void RegisterMonitorSettings() {
  MonitorSettingsRecord& s = MonitorSettings();
  // Read when the monitor opens and written when it closes, as text.
  core::RegisterProgramSettings({
      core::TextSettingRow("DebugLeft", QStringLiteral("0"), &s.DebugLeft),
      core::TextSettingRow("DebugTop", QStringLiteral("0"), &s.DebugTop),
      core::TextSettingRow("DebugWidth", QStringLiteral("0"), &s.DebugWidth),
      core::TextSettingRow("DebugHeight", QStringLiteral("0"), &s.DebugHeight),
  });
}

QString MonitorSetting(const char* key) {
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterMonitorSettings);
}

void SaveMonitorSetting(const char* key, const QString& text) {
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterMonitorSettings);
}

}  // namespace livepos
