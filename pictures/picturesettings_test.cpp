#include "pictures/picturesettings.h"

#include <gtest/gtest.h>

#include "testsupport/settingsrows.h"

namespace pictures {
namespace {

using PictureSettingsTest = testsupport::SettingsRowsTest<PictureSettings>;

// Each key with the default it was read with before the table held it.
const testsupport::SettingKey kKeys[] = {
    {"PrintL1", QStringLiteral("1")},
    {"PrintL2", QStringLiteral("1")},
    {"Contour", QStringLiteral("50")},
};
const testsupport::SettingRows kRows{RegisterPictureSettings, PictureSetting, SavePictureSetting};

// An empty store gives every key its old default, also before the
// composition has registered the rows (as in a test).
TEST_F(PictureSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
}

// Stored through the rows, the settings file holds the same bytes as the
// direct writes did, texts as typed included; and each key reads back what
// was stored.
TEST_F(PictureSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 25.5 "), QStringLiteral("abc"), QStringLiteral("-1"), QString()};
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

}  // namespace
}  // namespace pictures
