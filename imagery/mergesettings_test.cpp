#include "imagery/mergesettings.h"

#include <gtest/gtest.h>

#include "testsupport/settingsrows.h"

namespace imagery {
namespace {

using MergeSettingsTest = testsupport::SettingsRowsTest<MergeSettings>;

// Each key with the default it was read with before the table held it.
const testsupport::SettingKey kKeys[] = {
    {"MergeMode", QStringLiteral("0")},
    {"MergeSource", QStringLiteral("500")},
    {"LandCoverLegend", QStringLiteral("0")},
    {"CADRG", QStringLiteral("0")},
    {"LastMerge", QString()},
    {"MergeCon 00", QStringLiteral("1")},
    {"MergeBri 00", QStringLiteral("1")},
    {"MergeCon 11", QStringLiteral("1")},
    {"MergeBri 11", QStringLiteral("1")},
};
const testsupport::SettingRows kRows{RegisterMergeSettings, MergeSetting, SaveMergeSetting};

// An empty store gives every key its old default, also before the
// composition has registered the rows (as in a test).
TEST_F(MergeSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
}

// Stored through the rows, the settings file holds the same bytes as the
// direct writes did, texts as typed included; and each key reads back what
// was stored.
TEST_F(MergeSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 1.5 "), QStringLiteral("abc"), QStringLiteral("-1"), QString()};
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

}  // namespace
}  // namespace imagery
