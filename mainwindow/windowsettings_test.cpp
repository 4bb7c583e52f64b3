#include "mainwindow/windowsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "core/settings.h"

namespace mainwindow {
namespace {

class MainWindowSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { core::SetSettingsFilePath(dir_.filePath("zvw.ini")); }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    core::ForgetRegisteredSettings();
    MainWindowSettings() = MainWindowSettingsRecord{};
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
    {"MainLeft", QStringLiteral("1000")},
    {"MainTop", QStringLiteral("1000")},
    {"MainWidth", QStringLiteral("6500")},
    {"MainHeight", QStringLiteral("6500")},
    {"ActBut", QString()},
    {"NetAutoRedraw", QStringLiteral("False")},
};

// An empty store gives every key its old default, also before the
// composition has registered the rows (as in a test).
TEST_F(MainWindowSettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  core::ForgetRegisteredSettings();
  for (const auto& k : kKeys) EXPECT_EQ(MainWindowSetting(k.key), k.defaultText) << k.key;
}

// Stored through the rows, the settings file holds the same bytes as the
// direct writes did, texts as typed included; and each key reads back what
// was stored.
TEST_F(MainWindowSettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 1500 "), QStringLiteral("0101"), QStringLiteral("True"), QString()};
  for (const auto& k : kKeys)
    for (const QString& t : texts) core::SaveSettingValue(QString::fromLatin1(k.key), t + QLatin1String(k.key));
  const QByteArray direct = File();
  ASSERT_FALSE(direct.isEmpty());
  ASSERT_TRUE(QFile::remove(dir_.filePath("zvw.ini")));
  RegisterMainWindowSettings();
  for (const auto& k : kKeys)
    for (const QString& t : texts) SaveMainWindowSetting(k.key, t + QLatin1String(k.key));
  EXPECT_EQ(File(), direct);
  for (const auto& k : kKeys) {
    EXPECT_EQ(MainWindowSetting(k.key), QString::fromLatin1(k.key)) << k.key;  // the last text written
    EXPECT_EQ(core::GetSettingValue(QString::fromLatin1(k.key), QString()), QString::fromLatin1(k.key));
  }
}

// The first start is told from the store itself, not from the rows' defaults:
// only a width or height that is stored and not empty is a stored place.
TEST_F(MainWindowSettingsTest, APlaceIsStoredOnlyWhenAWidthOrHeightIsNotEmpty) {
  RegisterMainWindowSettings();
  EXPECT_FALSE(MainWindowPlaceIsStored());
  EXPECT_EQ(MainWindowSetting("MainWidth"), QStringLiteral("6500"));  // the default does not count
  EXPECT_FALSE(MainWindowPlaceIsStored());
  SaveMainWindowSetting("MainLeft", QStringLiteral("1500"));
  SaveMainWindowSetting("MainWidth", QString());
  EXPECT_FALSE(MainWindowPlaceIsStored());
  SaveMainWindowSetting("MainHeight", QStringLiteral("0"));
  EXPECT_TRUE(MainWindowPlaceIsStored());
}

}  // namespace
}  // namespace mainwindow
