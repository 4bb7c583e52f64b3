#include "studies/studysettings.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "testsupport/settingsrows.h"

namespace studies {
namespace {

class StudySettingsTest : public testsupport::SettingsRowsTest<StudySettings> {
 protected:
  void SetUp() override {
    SettingsRowsTest::SetUp();
    QLocale::setDefault(QLocale::c());
  }
  void TearDown() override {
    QLocale::setDefault(locale_);
    SettingsRowsTest::TearDown();
  }
  const QLocale locale_;
};

// Each key with the default its dialog read it with before the table held it.
const testsupport::SettingKey kKeys[] = {
    {"AngleMin", "-10"}, {"AngleMax", "10"},    {"FresnelMin", "0.55"}, {"FresnelMax", "1.05"},
    {"CovLow", "-107"},  {"CovHigh", "-67"},    {"CovDir", "2"},        {"CovAntDraw", "0"},
    {"CovIndex", "0"},   {"CovAutoset", "1"},   {"IntfSI", "10"},       {"IntfUnit", "3"},
    {"IntfAD", "0"},     {"IntfColor", "255"},  {"IntfADcol", "65535"}, {"IntfTO1", "0"},
    {"IntfTO2", "0"},    {"MobileRoute", "L1.plt"}, {"MinCovPer", "90"}, {"MaxCovPer", "100"},
    {"UseMobElv", "0"},  {"SavMobPic", "0"},    {"WayUseNet", "0"},     {"NotAskGray", "0"},
    {"HaatAzt", "45"},   {"HaatDis", "3.218688"}, {"HaatNbr", "5"},     {"HaatMin", "3.218688"},
};
const testsupport::SettingRows kRows{RegisterStudySettings, StudySetting, SaveStudySetting};

// An empty store gives every key its old default, and a dialog that opens
// before the composition has registered the rows (as in a test) still gets it.
TEST_F(StudySettingsTest, AnEmptyStoreGivesEachKeyItsDefault) {
  ExpectDefaultsWithoutRows(kKeys, kRows);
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
  ExpectRowsWriteLikeDirectWrites(kKeys, texts, kRows);
}

}  // namespace
}  // namespace studies
