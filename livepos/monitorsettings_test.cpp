#include "livepos/monitorsettings.h"

#include <gtest/gtest.h>

#include "testsupport/settingsrows.h"

namespace livepos {
namespace {

using MonitorSettingsTest = testsupport::SettingsRowsTest<MonitorSettings>;

// Each key with the default the monitor read it with before the table held it.
const testsupport::SettingKey kKeys[] = {{"DebugLeft", "0"}, {"DebugTop", "0"}, {"DebugWidth", "0"}, {"DebugHeight", "0"}};
const testsupport::SettingRows kRows{RegisterMonitorSettings, MonitorSetting, SaveMonitorSetting};

TEST_F(MonitorSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
}

// Stored through the rows, the settings file holds the same bytes as the
// window's direct writes did; and each key reads back what was stored.
TEST_F(MonitorSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 1500 "), QStringLiteral("abc"), QStringLiteral("-15"), QString()};
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

}  // namespace
}  // namespace livepos
