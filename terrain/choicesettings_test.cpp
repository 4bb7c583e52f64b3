#include "terrain/choicesettings.h"

#include <gtest/gtest.h>

#include "core/updatesite.h"
#include "testsupport/settingsrows.h"

namespace terrain {
namespace {

using TerrainChoiceSettingsTest = testsupport::SettingsRowsTest<TerrainChoiceSettings>;

// Each key with the default it was read with before the table held it.
const testsupport::SettingKey kKeys[] = {
    {"PicExt", QStringLiteral("bmp")},
    {"UpdateSite", QString::fromLatin1(core::kDefaultUpdateSite)},
};
const testsupport::SettingRows kRows{RegisterTerrainChoiceSettings, TerrainChoiceSetting, SaveTerrainChoiceSetting};

// An empty store gives every key its old default, also before the
// composition has registered the rows (as in a test).
TEST_F(TerrainChoiceSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
}

// Stored through the rows, the settings file holds the same bytes as the
// direct writes did, texts as typed included; and each key reads back what
// was stored.
TEST_F(TerrainChoiceSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" png "), QStringLiteral("JPG"), QStringLiteral("https://example.org/x/"), QString()};
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

}  // namespace
}  // namespace terrain
