/*
 * Ties the network dialogs' remembered texts to the program's settings table, through one shared
 * record whose fields the registered rows point to.
 */
#include "network/networksettings.h"

#include <vector>

#include "core/programsettings.h"

namespace network {

// The static record lives until the program ends, so the field addresses given to the rows stay
// valid.
NetworkSettingsRecord& NetworkSettings() {
  static NetworkSettingsRecord record;
  return record;
}

void RegisterNetworkSettings() {
  NetworkSettingsRecord& s = NetworkSettings();
  // Every value is read and written as text, when its dialog opens and closes.
  core::RegisterProgramSettings({
      core::TextSettingRow("NbNet", QStringLiteral("25"), &s.NbNet),
      core::TextSettingRow("NbUnit", QStringLiteral("50"), &s.NbUnit),
      core::TextSettingRow("NbSystem", QStringLiteral("25"), &s.NbSystem),
      core::TextSettingRow("NetSaveType", QStringLiteral(","), &s.NetSaveType),
  });
}

// Passes the registration function along, so a key can be read before the rows were registered at
// start-up.
QString NetworkSetting(const char* key) {
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterNetworkSettings);
}

void SaveNetworkSetting(const char* key, const QString& text) {
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterNetworkSettings);
}

}  // namespace network
