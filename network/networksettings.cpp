#include "network/networksettings.h"

#include <variant>
#include <vector>

#include "core/programsettings.h"

namespace network {

NetworkSettingsRecord& NetworkSettings() {
  static NetworkSettingsRecord record;
  return record;
}

void RegisterNetworkSettings() {
  NetworkSettingsRecord& s = NetworkSettings();
  // Every value is read and written as text, when its dialog opens and closes.
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  core::RegisterProgramSettings({
      row("NbNet", QStringLiteral("25"), &s.NbNet),
      row("NbUnit", QStringLiteral("50"), &s.NbUnit),
      row("NbSystem", QStringLiteral("25"), &s.NbSystem),
      row("NetSaveType", QStringLiteral(","), &s.NetSaveType),
  });
}

namespace {
// The row of a network key; registers the rows first when the table lacks
// them (a dialog opened without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterNetworkSettings();
  }
  return nullptr;
}
}  // namespace

QString NetworkSetting(const char* key) {
  const QString k = QString::fromLatin1(key);
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SaveNetworkSetting(const char* key, const QString& text) {
  const QString k = QString::fromLatin1(key);
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

}  // namespace network
