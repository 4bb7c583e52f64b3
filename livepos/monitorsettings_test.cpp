#include "livepos/monitorsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "core/settings.h"

namespace livepos {
namespace {

class MonitorSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { core::SetSettingsFilePath(dir_.filePath("zvw.ini")); }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    core::ForgetRegisteredSettings();
    MonitorSettings() = MonitorSettingsRecord{};
  }
  QByteArray File() {
    QFile f(dir_.filePath("zvw.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

// Each key with the default the monitor read it with before the table held it.
const struct {
  const char* key;
  const char* defaultText;
} kKeys[] = {{"DebugLeft", "0"}, {"DebugTop", "0"}, {"DebugWidth", "0"}, {"DebugHeight", "0"}};

TEST_F(MonitorSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  core::ForgetRegisteredSettings();
  for (const auto& k : kKeys) EXPECT_EQ(MonitorSetting(k.key), QString::fromLatin1(k.defaultText)) << k.key;
}

// Stored through the rows, the settings file holds the same bytes as the
// window's direct writes did; and each key reads back what was stored.
TEST_F(MonitorSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 1500 "), QStringLiteral("abc"), QStringLiteral("-15"), QString()};
  for (const auto& k : kKeys)
    for (const QString& t : texts) core::SaveSettingValue(QString::fromLatin1(k.key), t + QLatin1String(k.key));
  const QByteArray direct = File();
  ASSERT_FALSE(direct.isEmpty());
  ASSERT_TRUE(QFile::remove(dir_.filePath("zvw.ini")));
  RegisterMonitorSettings();
  for (const auto& k : kKeys)
    for (const QString& t : texts) SaveMonitorSetting(k.key, t + QLatin1String(k.key));
  EXPECT_EQ(File(), direct);
  for (const auto& k : kKeys) {
    EXPECT_EQ(MonitorSetting(k.key), QString::fromLatin1(k.key)) << k.key;
    EXPECT_EQ(core::GetSettingValue(QString::fromLatin1(k.key), QString()), QString::fromLatin1(k.key));
  }
}

}  // namespace
}  // namespace livepos
