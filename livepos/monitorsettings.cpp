#include "livepos/monitorsettings.h"

#include <variant>
#include <vector>

#include "core/programsettings.h"

namespace livepos {

MonitorSettingsRecord& MonitorSettings() {
  static MonitorSettingsRecord record;
  return record;
}

void RegisterMonitorSettings() {
  MonitorSettingsRecord& s = MonitorSettings();
  // Read when the monitor opens and written when it closes, as text.
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  core::RegisterProgramSettings({
      row("DebugLeft", QStringLiteral("0"), &s.DebugLeft),
      row("DebugTop", QStringLiteral("0"), &s.DebugTop),
      row("DebugWidth", QStringLiteral("0"), &s.DebugWidth),
      row("DebugHeight", QStringLiteral("0"), &s.DebugHeight),
  });
}

namespace {
// The row of a monitor key; registers the rows first when the table lacks
// them (the window opened without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterMonitorSettings();
  }
  return nullptr;
}
}  // namespace

QString MonitorSetting(const char* key) {
  const QString k = QString::fromLatin1(key);
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SaveMonitorSetting(const char* key, const QString& text) {
  const QString k = QString::fromLatin1(key);
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

}  // namespace livepos
