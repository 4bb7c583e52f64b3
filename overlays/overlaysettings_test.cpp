#include "overlays/overlaysettings.h"

#include <gtest/gtest.h>

#include "testsupport/settingsrows.h"

namespace overlays {
namespace {

using OverlaySettingsTest = testsupport::SettingsRowsTest<OverlaySettings>;

// Each key with the default its dialog read it with before the table held it.
const testsupport::SettingKey kKeys[] = {
    {"ContourCol", "10532040"}, {"ContourMod", "0"},    {"FloodHeight", "1"},
    {"FloodCol", "16711680"}, {"FloodMod", "0"},          {"Strath1", "1"},       {"Strath2", "1"},
    {"Stratcol", "0"},       {"LightElevation", "15"},   {"LightReduction", "30"}, {"GRDindex", "1"},
    {"CircleLabel", "1"},    {"CircleTrans", "0"},       {"CircleShow", "1"},    {"CircleRadial", "0"},
    {"CircleUnit", "2"},     {"CircleStep", "2"},        {"CircleOther", "1"},   {"CircleMax", "10"},
    {"LegendPosition", "4"}, {"DistanceUnit", "2"},      {"DistanceValue", "1"},
};
const testsupport::SettingRows kRows{RegisterOverlaySettings, OverlaySetting, SaveOverlaySetting};

// An empty store gives every key its old default, and a dialog that opens
// before the composition has registered the rows (as in a test) still gets it.
TEST_F(OverlaySettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
}

// Stored through the rows, the settings file holds the same bytes as the
// dialogs' direct writes did, texts as typed included; and each key reads
// back what was stored.
TEST_F(OverlaySettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 25.5 "), QStringLiteral("abc"), QStringLiteral("-1"), QString()};
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

}  // namespace
}  // namespace overlays
