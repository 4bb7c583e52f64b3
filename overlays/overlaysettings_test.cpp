#include "overlays/overlaysettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "core/settings.h"

namespace overlays {
namespace {

class OverlaySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { core::SetSettingsFilePath(dir_.filePath("zvw.ini")); }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    core::ForgetRegisteredSettings();
    OverlaySettings() = OverlaySettingsRecord{};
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
    {"ContourCol", "10532040"}, {"ContourMod", "0"},    {"FloodHeight", "1"},
    {"FloodCol", "16711680"}, {"FloodMod", "0"},          {"Strath1", "1"},       {"Strath2", "1"},
    {"Stratcol", "0"},       {"LightElevation", "15"},   {"LightReduction", "30"}, {"GRDindex", "1"},
    {"CircleLabel", "1"},    {"CircleTrans", "0"},       {"CircleShow", "1"},    {"CircleRadial", "0"},
    {"CircleUnit", "2"},     {"CircleStep", "2"},        {"CircleOther", "1"},   {"CircleMax", "10"},
    {"LegendPosition", "4"}, {"DistanceUnit", "2"},      {"DistanceValue", "1"},
};

// An empty store gives every key its old default, and a dialog that opens
// before the composition has registered the rows (as in a test) still gets it.
TEST_F(OverlaySettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  core::ForgetRegisteredSettings();
  for (const auto& k : kKeys) EXPECT_EQ(OverlaySetting(k.key), QString::fromLatin1(k.defaultText)) << k.key;
}

// Stored through the rows, the settings file holds the same bytes as the
// dialogs' direct writes did, texts as typed included; and each key reads
// back what was stored.
TEST_F(OverlaySettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 25.5 "), QStringLiteral("abc"), QStringLiteral("-1"), QString()};
  for (const auto& k : kKeys)
    for (const QString& t : texts) core::SaveSettingValue(QString::fromLatin1(k.key), t + QLatin1String(k.key));
  const QByteArray direct = File();
  ASSERT_FALSE(direct.isEmpty());
  ASSERT_TRUE(QFile::remove(dir_.filePath("zvw.ini")));
  RegisterOverlaySettings();
  for (const auto& k : kKeys)
    for (const QString& t : texts) SaveOverlaySetting(k.key, t + QLatin1String(k.key));
  EXPECT_EQ(File(), direct);
  for (const auto& k : kKeys) {
    EXPECT_EQ(OverlaySetting(k.key), QString::fromLatin1(k.key)) << k.key;  // the last text written
    EXPECT_EQ(core::GetSettingValue(QString::fromLatin1(k.key), QString()), QString::fromLatin1(k.key));
  }
}

}  // namespace
}  // namespace overlays
