#include "radiolink/linksettings.h"

#include <gtest/gtest.h>

#include "core/paths.h"
#include "testsupport/settingsrows.h"

namespace radiolink {
namespace {

using LinkSettingsTest = testsupport::SettingsRowsTest<LinkSettings>;

// Each key with the default its dialog read it with before the table held it.
const testsupport::SettingKey kKeys[] = {
    {"LinkAntDraw", "3"}, {"ShwLnkCoor", "0"}, {"LinkLeft", "0"},       {"LinkTop", "0"},
    {"ReportFileType", "txt"}, {"pflExport", "0"},
};
const testsupport::SettingRows kRows{RegisterLinkSettings, LinkSetting, SaveLinkSetting};

// An empty store gives every key its old default, and a dialog that opens
// before the composition has registered the rows (as in a test) still gets it.
TEST_F(LinkSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
  EXPECT_EQ(LinkSetting("profile"), core::ProgramFolder() + QStringLiteral("/profile.txt"));
}

// Stored through the rows, the settings file holds the same bytes as the
// dialogs' direct writes did, texts as typed included; and each key reads
// back what was stored.
TEST_F(LinkSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 25.5 "), QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("/data/a b/profile.txt"), QString()};
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

}  // namespace
}  // namespace radiolink
