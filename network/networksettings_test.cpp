#include "network/networksettings.h"

#include <gtest/gtest.h>

#include "testsupport/settingsrows.h"

namespace network {
namespace {

using NetworkSettingsTest = testsupport::SettingsRowsTest<NetworkSettings>;

// Each key with the default its dialog read it with before the table held it.
const testsupport::SettingKey kKeys[] = {
    {"NbNet", "25"}, {"NbUnit", "50"}, {"NbSystem", "25"}, {"NetSaveType", ","},
};
const testsupport::SettingRows kRows{RegisterNetworkSettings, NetworkSetting, SaveNetworkSetting};

// An empty store gives every key its old default, and a dialog that opens
// before the composition has registered the rows (as in a test) still gets it.
TEST_F(NetworkSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
}

// Stored through the rows, the settings file holds the same bytes as the
// dialogs' direct writes did, texts as typed included; and each key reads
// back what was stored.
TEST_F(NetworkSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 25.5 "), QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("\t"), QString()};
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

}  // namespace
}  // namespace network
