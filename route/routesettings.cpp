#include "route/routesettings.h"

#include <variant>
#include <vector>

#include "core/programsettings.h"

namespace route {

RouteSettingsRecord& RouteSettings() {
  static RouteSettingsRecord record;
  return record;
}

void RegisterRouteSettings() {
  RouteSettingsRecord& s = RouteSettings();
  // Read when the route window opens and written when it closes, as text.
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  core::RegisterProgramSettings({
      row("RouteFile", QString(), &s.RouteFile),
      row("RouteStep", QStringLiteral("100"), &s.RouteStep),
      row("RouteHeight", QStringLiteral("0"), &s.RouteHeight),
      row("Routeoutline", QStringLiteral("1"), &s.Routeoutline),
      row("RouteWaypoints", QStringLiteral("0"), &s.RouteWaypoints),
      row("RouteElevation", QStringLiteral("0"), &s.RouteElevation),
      row("RouteDataFile", QStringLiteral("RouteData.txt"), &s.RouteDataFile),
  });
}

namespace {
// The row of one of these keys; registers the rows first when the table lacks
// them (the route window opened used without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterRouteSettings();
  }
  return nullptr;
}
}  // namespace

QString RouteSetting(const char* key) {
  const QString k = QString::fromLatin1(key);
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SaveRouteSetting(const char* key, const QString& text) {
  const QString k = QString::fromLatin1(key);
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

}  // namespace route
