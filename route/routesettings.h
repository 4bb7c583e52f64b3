#pragma once
// The route window's remembered choices (the route and data files, the step,
// the elevation source and the drawing check boxes), registered in the
// program's settings table by RegisterRouteSettings. Each value is the text
// as the window stored it: the window reads the keys when it opens and
// interprets the text as before, so the settings file keeps the same bytes.
#include <QString>

namespace route {

struct RouteSettingsRecord {
  QString RouteFile, RouteStep, RouteHeight, Routeoutline, RouteWaypoints, RouteElevation, RouteDataFile;
};

RouteSettingsRecord& RouteSettings();

void RegisterRouteSettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString RouteSetting(const char* key);
// Stores the text under one of the keys above.
void SaveRouteSetting(const char* key, const QString& text);

}  // namespace route
