#include "terrain/choicesettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "core/settings.h"
#include "core/updatesite.h"

namespace terrain {
namespace {

class TerrainChoiceSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { core::SetSettingsFilePath(dir_.filePath("zvw.ini")); }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    core::ForgetRegisteredSettings();
    TerrainChoiceSettings() = TerrainChoiceSettingsRecord{};
  }
  QByteArray File() {
    QFile f(dir_.filePath("zvw.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

// Each key with the default it was read with before the table held it.
const struct {
  const char* key;
  QString defaultText;
} kKeys[] = {
    {"PicExt", QStringLiteral("bmp")},
    {"UpdateSite", QString::fromLatin1(core::kDefaultUpdateSite)},
};

// An empty store gives every key its old default, also before the
// composition has registered the rows (as in a test).
TEST_F(TerrainChoiceSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  core::ForgetRegisteredSettings();
  for (const auto& k : kKeys) EXPECT_EQ(TerrainChoiceSetting(k.key), k.defaultText) << k.key;
}

// Stored through the rows, the settings file holds the same bytes as the
// direct writes did, texts as typed included; and each key reads back what
// was stored.
TEST_F(TerrainChoiceSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" png "), QStringLiteral("JPG"), QStringLiteral("https://example.org/x/"), QString()};
  for (const auto& k : kKeys)
    for (const QString& t : texts) core::SaveSettingValue(QString::fromLatin1(k.key), t + QLatin1String(k.key));
  const QByteArray direct = File();
  ASSERT_FALSE(direct.isEmpty());
  ASSERT_TRUE(QFile::remove(dir_.filePath("zvw.ini")));
  RegisterTerrainChoiceSettings();
  for (const auto& k : kKeys)
    for (const QString& t : texts) SaveTerrainChoiceSetting(k.key, t + QLatin1String(k.key));
  EXPECT_EQ(File(), direct);
  for (const auto& k : kKeys) {
    EXPECT_EQ(TerrainChoiceSetting(k.key), QString::fromLatin1(k.key)) << k.key;  // the last text written
    EXPECT_EQ(core::GetSettingValue(QString::fromLatin1(k.key), QString()), QString::fromLatin1(k.key));
  }
}

}  // namespace
}  // namespace terrain
