#include "studies/studysettings.h"

#include <variant>
#include <vector>

#include <QLocale>

#include "core/programsettings.h"

namespace studies {

StudySettingsRecord& StudySettings() {
  static StudySettingsRecord record;
  return record;
}

void RegisterStudySettings() {
  StudySettingsRecord& s = StudySettings();
  // Every value is read and written as text, when its dialog opens and closes.
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  // The height-above-terrain defaults are numbers written as the user's
  // locale writes them, taken at each read.
  const auto userNumber = [&row](const char* key, double v, QString* target) {
    core::SettingRow r = row(key, QString(), target);
    r.defaultAtRead = [v] { return QLocale().toString(v, 'g', 7); };
    return r;
  };
  core::RegisterProgramSettings({
      row("AngleMin", QStringLiteral("-10"), &s.AngleMin),
      row("AngleMax", QStringLiteral("10"), &s.AngleMax),
      userNumber("HaatAzt", 45, &s.HaatAzt),
      userNumber("HaatDis", 3.218688, &s.HaatDis),
      userNumber("HaatNbr", 5, &s.HaatNbr),
      userNumber("HaatMin", 3.218688, &s.HaatMin),
      row("FresnelMin", QStringLiteral("0.55"), &s.FresnelMin),
      row("FresnelMax", QStringLiteral("1.05"), &s.FresnelMax),
      row("CovLow", QStringLiteral("-107"), &s.CovLow),
      row("CovHigh", QStringLiteral("-67"), &s.CovHigh),
      row("CovDir", QStringLiteral("2"), &s.CovDir),
      row("CovAntDraw", QStringLiteral("0"), &s.CovAntDraw),
      row("CovIndex", QStringLiteral("0"), &s.CovIndex),
      row("CovAutoset", QStringLiteral("1"), &s.CovAutoset),
      row("IntfSI", QStringLiteral("10"), &s.IntfSI),
      row("IntfUnit", QStringLiteral("3"), &s.IntfUnit),
      row("IntfAD", QStringLiteral("0"), &s.IntfAD),
      row("IntfColor", QStringLiteral("255"), &s.IntfColor),
      row("IntfADcol", QStringLiteral("65535"), &s.IntfADcol),
      row("IntfTO1", QStringLiteral("0"), &s.IntfTO1),
      row("IntfTO2", QStringLiteral("0"), &s.IntfTO2),
      row("MobileRoute", QStringLiteral("L1.plt"), &s.MobileRoute),
      row("MinCovPer", QStringLiteral("90"), &s.MinCovPer),
      row("MaxCovPer", QStringLiteral("100"), &s.MaxCovPer),
      row("UseMobElv", QStringLiteral("0"), &s.UseMobElv),
      row("SavMobPic", QStringLiteral("0"), &s.SavMobPic),
      row("WayUseNet", QStringLiteral("0"), &s.WayUseNet),
      row("NotAskGray", QStringLiteral("0"), &s.NotAskGray),
  });
}

namespace {
// The row of a studies key; registers the rows first when the table lacks
// them (a dialog opened without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterStudySettings();
  }
  return nullptr;
}
}  // namespace

QString StudySetting(const char* key) {
  const QString k = QString::fromLatin1(key);
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SaveStudySetting(const char* key, const QString& text) {
  const QString k = QString::fromLatin1(key);
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

}  // namespace studies
