#include "editors/editorsettings.h"

#include <gtest/gtest.h>

#include "testsupport/settingsrows.h"

namespace editors {
namespace {

using EditorSettingsTest = testsupport::SettingsRowsTest<EditorSettings>;

// Each key with the default it was read with before the table held it.
const testsupport::SettingKey kKeys[] = {
    {"AntGridColor", QStringLiteral("6579300")},
    {"AntPlotColor", QStringLiteral("6610140")},
    {"AntBackColor", QStringLiteral("8433536")},
    {"SetMaster", QStringLiteral("False")},
};
const testsupport::SettingRows kRows{RegisterEditorSettings, EditorSetting, SaveEditorSetting};

// An empty store gives every key its old default, also before the
// composition has registered the rows (as in a test).
TEST_F(EditorSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
}

// Stored through the rows, the settings file holds the same bytes as the
// direct writes did, texts as typed included; and each key reads back what
// was stored.
TEST_F(EditorSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 255 "), QStringLiteral("True"), QStringLiteral("-1"), QString()};
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

}  // namespace
}  // namespace editors
