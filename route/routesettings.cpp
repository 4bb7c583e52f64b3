/*
 * Keeps the route window's remembered texts in one program-wide record and ties each field to a
 * key and a default. Reading and writing by key pass RegisterRouteSettings along to the settings
 * store's helpers.
 */
#include "route/routesettings.h"

#include <vector>

#include "core/programsettings.h"

namespace route {

// Built on the first call and kept until the program ends, so the field addresses handed to the
// settings rows stay valid.
RouteSettingsRecord& RouteSettings() {
  static RouteSettingsRecord record;
  return record;
}

void RegisterRouteSettings() {
  RouteSettingsRecord& s = RouteSettings();
  // Read when the route window opens and written when it closes, as text.
  core::RegisterProgramSettings({
      core::TextSettingRow("RouteFile", QString(), &s.RouteFile),
      core::TextSettingRow("RouteStep", QStringLiteral("100"), &s.RouteStep),
      core::TextSettingRow("RouteHeight", QStringLiteral("0"), &s.RouteHeight),
      core::TextSettingRow("Routeoutline", QStringLiteral("1"), &s.Routeoutline),
      core::TextSettingRow("RouteWaypoints", QStringLiteral("0"), &s.RouteWaypoints),
      core::TextSettingRow("RouteElevation", QStringLiteral("0"), &s.RouteElevation),
      core::TextSettingRow("RouteDataFile", QStringLiteral("RouteData.txt"), &s.RouteDataFile),
  });
}

QString RouteSetting(const char* key) {
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterRouteSettings);
}

void SaveRouteSetting(const char* key, const QString& text) {
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterRouteSettings);
}

}  // namespace route
