#include "pictures/picturesettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "core/settings.h"

namespace pictures {
namespace {

class PictureSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { core::SetSettingsFilePath(dir_.filePath("zvw.ini")); }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    core::ForgetRegisteredSettings();
    PictureSettings() = PictureSettingsRecord{};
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
    {"PrintL1", QStringLiteral("1")},
    {"PrintL2", QStringLiteral("1")},
    {"Contour", QStringLiteral("50")},
};

// An empty store gives every key its old default, also before the
// composition has registered the rows (as in a test).
TEST_F(PictureSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  core::ForgetRegisteredSettings();
  for (const auto& k : kKeys) EXPECT_EQ(PictureSetting(k.key), k.defaultText) << k.key;
}

// Stored through the rows, the settings file holds the same bytes as the
// direct writes did, texts as typed included; and each key reads back what
// was stored.
TEST_F(PictureSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 25.5 "), QStringLiteral("abc"), QStringLiteral("-1"), QString()};
  for (const auto& k : kKeys)
    for (const QString& t : texts) core::SaveSettingValue(QString::fromLatin1(k.key), t + QLatin1String(k.key));
  const QByteArray direct = File();
  ASSERT_FALSE(direct.isEmpty());
  ASSERT_TRUE(QFile::remove(dir_.filePath("zvw.ini")));
  RegisterPictureSettings();
  for (const auto& k : kKeys)
    for (const QString& t : texts) SavePictureSetting(k.key, t + QLatin1String(k.key));
  EXPECT_EQ(File(), direct);
  for (const auto& k : kKeys) {
    EXPECT_EQ(PictureSetting(k.key), QString::fromLatin1(k.key)) << k.key;  // the last text written
    EXPECT_EQ(core::GetSettingValue(QString::fromLatin1(k.key), QString()), QString::fromLatin1(k.key));
  }
}

}  // namespace
}  // namespace pictures
