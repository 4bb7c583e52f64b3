#include "mainwindow/windowsettings.h"

#include <gtest/gtest.h>

#include "testsupport/settingsrows.h"

namespace mainwindow {
namespace {

using MainWindowSettingsTest = testsupport::SettingsRowsTest<MainWindowSettings>;

// Each key with the default it was read with before the table held it.
const testsupport::SettingKey kKeys[] = {
    {"MainLeft", QStringLiteral("1000")},
    {"MainTop", QStringLiteral("1000")},
    {"MainWidth", QStringLiteral("6500")},
    {"MainHeight", QStringLiteral("6500")},
    {"ActBut", QString()},
    {"NetAutoRedraw", QStringLiteral("False")},
};
const testsupport::SettingRows kRows{RegisterMainWindowSettings, MainWindowSetting, SaveMainWindowSetting};

// An empty store gives every key its old default, also before the
// composition has registered the rows (as in a test).
TEST_F(MainWindowSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
}

// Stored through the rows, the settings file holds the same bytes as the
// direct writes did, texts as typed included; and each key reads back what
// was stored.
TEST_F(MainWindowSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 1500 "), QStringLiteral("0101"), QStringLiteral("True"), QString()};
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

// The first start is told from the store itself, not from the rows' defaults:
// only a width or height that is stored and not empty is a stored place.
TEST_F(MainWindowSettingsTest, APlaceIsStoredOnlyWhenAWidthOrHeightIsNotEmpty) {
  RegisterMainWindowSettings();
  EXPECT_FALSE(MainWindowPlaceIsStored());
  EXPECT_EQ(MainWindowSetting("MainWidth"), QStringLiteral("6500"));  // the default does not count
  EXPECT_FALSE(MainWindowPlaceIsStored());
  SaveMainWindowSetting("MainLeft", QStringLiteral("1500"));
  SaveMainWindowSetting("MainWidth", QString());
  EXPECT_FALSE(MainWindowPlaceIsStored());
  SaveMainWindowSetting("MainHeight", QStringLiteral("0"));
  EXPECT_TRUE(MainWindowPlaceIsStored());
}

}  // namespace
}  // namespace mainwindow
