#include "radiolink/linksettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"

namespace radiolink {
namespace {

class LinkSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { core::SetSettingsFilePath(dir_.filePath("zvw.ini")); }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    core::ForgetRegisteredSettings();
    LinkSettings() = LinkSettingsRecord{};
  }
  QByteArray File() {
    QFile f(dir_.filePath("zvw.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

// Each key with the default its dialog read it with before the table held it.
const struct {
  const char* key;
  const char* defaultText;
} kKeys[] = {
    {"LinkAntDraw", "3"}, {"ShwLnkCoor", "0"}, {"LinkLeft", "0"},       {"LinkTop", "0"},
    {"ReportFileType", "txt"}, {"pflExport", "0"},
};

// An empty store gives every key its old default, and a dialog that opens
// before the composition has registered the rows (as in a test) still gets it.
TEST_F(LinkSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  core::ForgetRegisteredSettings();
  for (const auto& k : kKeys) EXPECT_EQ(LinkSetting(k.key), QString::fromLatin1(k.defaultText)) << k.key;
  EXPECT_EQ(LinkSetting("profile"), core::ProgramFolder() + QStringLiteral("/profile.txt"));
}

// Stored through the rows, the settings file holds the same bytes as the
// dialogs' direct writes did, texts as typed included; and each key reads
// back what was stored.
TEST_F(LinkSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 25.5 "), QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("/data/a b/profile.txt"), QString()};
  for (const auto& k : kKeys)
    for (const QString& t : texts) core::SaveSettingValue(QString::fromLatin1(k.key), t + QLatin1String(k.key));
  const QByteArray direct = File();
  ASSERT_FALSE(direct.isEmpty());
  ASSERT_TRUE(QFile::remove(dir_.filePath("zvw.ini")));
  RegisterLinkSettings();
  for (const auto& k : kKeys)
    for (const QString& t : texts) SaveLinkSetting(k.key, t + QLatin1String(k.key));
  EXPECT_EQ(File(), direct);
  for (const auto& k : kKeys) {
    EXPECT_EQ(LinkSetting(k.key), QString::fromLatin1(k.key)) << k.key;  // the last text written
    EXPECT_EQ(core::GetSettingValue(QString::fromLatin1(k.key), QString()), QString::fromLatin1(k.key));
  }
}

}  // namespace
}  // namespace radiolink
