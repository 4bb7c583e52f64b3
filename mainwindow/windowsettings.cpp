#include "mainwindow/windowsettings.h"

#include <vector>

#include "core/programsettings.h"
#include "core/settings.h"

namespace mainwindow {

MainWindowSettingsRecord& MainWindowSettings() {
  static MainWindowSettingsRecord record;
  return record;
}

void RegisterMainWindowSettings() {
  MainWindowSettingsRecord& s = MainWindowSettings();
  // Read when the main window opens and written when the program ends, as text.
  core::RegisterProgramSettings({
      core::TextSettingRow("MainLeft", QStringLiteral("1000"), &s.MainLeft),
      core::TextSettingRow("MainTop", QStringLiteral("1000"), &s.MainTop),
      core::TextSettingRow("MainWidth", QStringLiteral("6500"), &s.MainWidth),
      core::TextSettingRow("MainHeight", QStringLiteral("6500"), &s.MainHeight),
      core::TextSettingRow("ActBut", QString(), &s.ActBut),
      core::TextSettingRow("NetAutoRedraw", QStringLiteral("False"), &s.NetAutoRedraw),
  });
}

QString MainWindowSetting(const char* key) {
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterMainWindowSettings);
}

void SaveMainWindowSetting(const char* key, const QString& text) {
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterMainWindowSettings);
}

bool MainWindowPlaceIsStored() {
  // The rows give their default for a key the store lacks, so this asks the
  // store itself.
  return !core::GetSettingValue(QStringLiteral("MainWidth"), QString()).isEmpty() ||
         !core::GetSettingValue(QStringLiteral("MainHeight"), QString()).isEmpty();
}

}  // namespace mainwindow
