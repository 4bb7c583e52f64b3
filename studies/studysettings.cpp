/*
 * Binds the studies' stored settings to the fields of one shared record. A table gives each key
 * its default and the field that holds its text, and the read and save functions pass the function
 * registering that table along with the key. Values stay text throughout; nothing here parses them
 * or checks their range.
 */
#include "studies/studysettings.h"

#include <vector>

#include "core/numbertext.h"
#include "core/programsettings.h"

namespace studies {

// Created at first use and kept until the program ends. The table stores pointers to its fields,
// so the record must not move or be replaced by a shorter-lived one.
StudySettingsRecord& StudySettings() {
  static StudySettingsRecord record;
  return record;
}

void RegisterStudySettings() {
  StudySettingsRecord& s = StudySettings();
  // Every value is read and written as text, when its dialog opens and closes.
  // The height-above-terrain defaults are numbers written as the user's
  // locale writes them, taken at each read.
  const auto userNumber = [](const char* key, double v, QString* target) {
    // The fixed default is left empty because the one computed at read time takes its place.
    core::SettingRow r = core::TextSettingRow(key, QString(), target);
    // The number is captured by value, as this runs long after the registration has returned.
    r.defaultAtRead = [v] { return core::UserNumberText(v, 7); };
    return r;
  };
  // Each key must be paired with its own field; two rows sharing a pointer would overwrite each
  // other's text. Literal defaults such as 0.55 keep their decimal point in every locale, unlike
  // the userNumber rows.
  core::RegisterProgramSettings({
      core::TextSettingRow("AngleMin", QStringLiteral("-10"), &s.AngleMin),
      core::TextSettingRow("AngleMax", QStringLiteral("10"), &s.AngleMax),
      userNumber("HaatAzt", 45, &s.HaatAzt),
      userNumber("HaatDis", 3.218688, &s.HaatDis),
      userNumber("HaatNbr", 5, &s.HaatNbr),
      userNumber("HaatMin", 3.218688, &s.HaatMin),
      core::TextSettingRow("FresnelMin", QStringLiteral("0.55"), &s.FresnelMin),
      core::TextSettingRow("FresnelMax", QStringLiteral("1.05"), &s.FresnelMax),
      core::TextSettingRow("CovLow", QStringLiteral("-107"), &s.CovLow),
      core::TextSettingRow("CovHigh", QStringLiteral("-67"), &s.CovHigh),
      core::TextSettingRow("CovDir", QStringLiteral("2"), &s.CovDir),
      core::TextSettingRow("CovAntDraw", QStringLiteral("0"), &s.CovAntDraw),
      core::TextSettingRow("CovIndex", QStringLiteral("0"), &s.CovIndex),
      core::TextSettingRow("CovAutoset", QStringLiteral("1"), &s.CovAutoset),
      core::TextSettingRow("IntfSI", QStringLiteral("10"), &s.IntfSI),
      core::TextSettingRow("IntfUnit", QStringLiteral("3"), &s.IntfUnit),
      core::TextSettingRow("IntfAD", QStringLiteral("0"), &s.IntfAD),
      core::TextSettingRow("IntfColor", QStringLiteral("255"), &s.IntfColor),
      core::TextSettingRow("IntfADcol", QStringLiteral("65535"), &s.IntfADcol),
      core::TextSettingRow("IntfTO1", QStringLiteral("0"), &s.IntfTO1),
      core::TextSettingRow("IntfTO2", QStringLiteral("0"), &s.IntfTO2),
      core::TextSettingRow("MobileRoute", QStringLiteral("L1.plt"), &s.MobileRoute),
      core::TextSettingRow("MinCovPer", QStringLiteral("90"), &s.MinCovPer),
      core::TextSettingRow("MaxCovPer", QStringLiteral("100"), &s.MaxCovPer),
      core::TextSettingRow("UseMobElv", QStringLiteral("0"), &s.UseMobElv),
      core::TextSettingRow("SavMobPic", QStringLiteral("0"), &s.SavMobPic),
      core::TextSettingRow("WayUseNet", QStringLiteral("0"), &s.WayUseNet),
      core::TextSettingRow("NotAskGray", QStringLiteral("0"), &s.NotAskGray),
  });
}

// The key must be spelled as in the table and stay within Latin-1, which is how it is converted.
QString StudySetting(const char* key) {
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterStudySettings);
}

// Takes the text as the caller has it, so a number must already be formatted the way its reader
// expects.
void SaveStudySetting(const char* key, const QString& text) {
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterStudySettings);
}

}  // namespace studies
