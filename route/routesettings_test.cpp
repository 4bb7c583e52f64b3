#include "route/routesettings.h"

#include <gtest/gtest.h>

#include "testsupport/settingsrows.h"

namespace route {
namespace {

using RouteSettingsTest = testsupport::SettingsRowsTest<RouteSettings>;

// Each key with the default it was read with before the table held it.
const testsupport::SettingKey kKeys[] = {
    {"RouteFile", QString()},
    {"RouteStep", QStringLiteral("100")},
    {"RouteHeight", QStringLiteral("0")},
    {"Routeoutline", QStringLiteral("1")},
    {"RouteWaypoints", QStringLiteral("0")},
    {"RouteElevation", QStringLiteral("0")},
    {"RouteDataFile", QStringLiteral("RouteData.txt")},
};
const testsupport::SettingRows kRows{RegisterRouteSettings, RouteSetting, SaveRouteSetting};

// An empty store gives every key its old default, also before the
// composition has registered the rows (as in a test).
TEST_F(RouteSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
}

// Stored through the rows, the settings file holds the same bytes as the
// direct writes did, texts as typed included; and each key reads back what
// was stored.
TEST_F(RouteSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" C:\\routes\\a b.txt "), QStringLiteral("abc"), QStringLiteral("-1"), QString()};
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

}  // namespace
}  // namespace route
