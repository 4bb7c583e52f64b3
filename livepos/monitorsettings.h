#pragma once
// The position monitor window's remembered place and size (in twips),
// registered in the program's settings table by RegisterMonitorSettings.
// Each value is the text as the window stored it, so the settings file keeps
// the same bytes.
#include <QString>

namespace livepos {

struct MonitorSettingsRecord {
  QString DebugLeft, DebugTop, DebugWidth, DebugHeight;
};

MonitorSettingsRecord& MonitorSettings();

void RegisterMonitorSettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString MonitorSetting(const char* key);
// Stores the text under one of the keys above.
void SaveMonitorSetting(const char* key, const QString& text);

}  // namespace livepos
