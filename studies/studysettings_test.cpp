#include "studies/studysettings.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "core/settings.h"

namespace studies {
namespace {

class StudySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir_.filePath("zvw.ini"));
    QLocale::setDefault(QLocale::c());
  }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    QLocale::setDefault(locale_);
    core::ForgetRegisteredSettings();
    StudySettings() = StudySettingsRecord{};
  }
  QByteArray File() {
    QFile f(dir_.filePath("zvw.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
  const QLocale locale_;
};

// Each key with the default its dialog read it with before the table held it.
const struct {
  const char* key;
  const char* defaultText;
} kKeys[] = {
    {"AngleMin", "-10"}, {"AngleMax", "10"},    {"FresnelMin", "0.55"}, {"FresnelMax", "1.05"},
    {"CovLow", "-107"},  {"CovHigh", "-67"},    {"CovDir", "2"},        {"CovAntDraw", "0"},
    {"CovIndex", "0"},   {"CovAutoset", "1"},   {"IntfSI", "10"},       {"IntfUnit", "3"},
    {"IntfAD", "0"},     {"IntfColor", "255"},  {"IntfADcol", "65535"}, {"IntfTO1", "0"},
    {"IntfTO2", "0"},    {"MobileRoute", "L1.plt"}, {"MinCovPer", "90"}, {"MaxCovPer", "100"},
    {"UseMobElv", "0"},  {"SavMobPic", "0"},    {"WayUseNet", "0"},     {"NotAskGray", "0"},
    {"HaatAzt", "45"},   {"HaatDis", "3.218688"}, {"HaatNbr", "5"},     {"HaatMin", "3.218688"},
};

// An empty store gives every key its old default, and a dialog that opens
// before the composition has registered the rows (as in a test) still gets it.
TEST_F(StudySettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  core::ForgetRegisteredSettings();
  for (const auto& k : kKeys) EXPECT_EQ(StudySetting(k.key), QString::fromLatin1(k.defaultText)) << k.key;
}

// The height-above-terrain defaults follow the locale at the time of reading,
// as the dialog's did.
TEST_F(StudySettingsTest, TheHeightAboveTerrainDefaultsFollowTheLocale) {
  RegisterStudySettings();
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QString distance = StudySetting("HaatDis"), azimuth = StudySetting("HaatAzt");
  EXPECT_EQ(distance, QStringLiteral("3,218688"));
  EXPECT_EQ(azimuth, QStringLiteral("45"));
}

// Stored through the rows, the settings file holds the same bytes as the
// dialogs' direct writes did, texts as typed included; and each key reads
// back what was stored.
TEST_F(StudySettingsTest, TheRowsWriteTheSameBytesAsTheDirectWrites) {
  const QString texts[] = {QStringLiteral(" 25.5 "), QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("\t"), QString()};
  for (const auto& k : kKeys)
    for (const QString& t : texts) core::SaveSettingValue(QString::fromLatin1(k.key), t + QLatin1String(k.key));
  const QByteArray direct = File();
  ASSERT_FALSE(direct.isEmpty());
  ASSERT_TRUE(QFile::remove(dir_.filePath("zvw.ini")));
  RegisterStudySettings();
  for (const auto& k : kKeys)
    for (const QString& t : texts) SaveStudySetting(k.key, t + QLatin1String(k.key));
  EXPECT_EQ(File(), direct);
  for (const auto& k : kKeys) {
    EXPECT_EQ(StudySetting(k.key), QString::fromLatin1(k.key)) << k.key;  // the last text written
    EXPECT_EQ(core::GetSettingValue(QString::fromLatin1(k.key), QString()), QString::fromLatin1(k.key));
  }
}

}  // namespace
}  // namespace studies
