#include "mainwindow/windowsettings.h"

#include <variant>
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
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  core::RegisterProgramSettings({
      row("MainLeft", QStringLiteral("1000"), &s.MainLeft),
      row("MainTop", QStringLiteral("1000"), &s.MainTop),
      row("MainWidth", QStringLiteral("6500"), &s.MainWidth),
      row("MainHeight", QStringLiteral("6500"), &s.MainHeight),
      row("ActBut", QString(), &s.ActBut),
      row("NetAutoRedraw", QStringLiteral("False"), &s.NetAutoRedraw),
  });
}

namespace {
// The row of one of these keys; registers the rows first when the table lacks
// them (the window opened used without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterMainWindowSettings();
  }
  return nullptr;
}
}  // namespace

QString MainWindowSetting(const char* key) {
  const QString k = QString::fromLatin1(key);
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SaveMainWindowSetting(const char* key, const QString& text) {
  const QString k = QString::fromLatin1(key);
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

bool MainWindowPlaceIsStored() {
  // The rows give their default for a key the store lacks, so this asks the
  // store itself.
  return !core::GetSettingValue(QStringLiteral("MainWidth"), QString()).isEmpty() ||
         !core::GetSettingValue(QStringLiteral("MainHeight"), QString()).isEmpty();
}

}  // namespace mainwindow
