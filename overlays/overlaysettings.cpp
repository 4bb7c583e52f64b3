#include "overlays/overlaysettings.h"

#include <variant>
#include <vector>

#include "core/programsettings.h"

namespace overlays {

OverlaySettingsRecord& OverlaySettings() {
  static OverlaySettingsRecord record;
  return record;
}

void RegisterOverlaySettings() {
  OverlaySettingsRecord& s = OverlaySettings();
  // Every value is read and written as text, when its dialog opens and closes.
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  core::RegisterProgramSettings({
      row("ContourCol", QString::number(kDefaultOverlayLineColor), &s.ContourCol),
      row("ContourMod", QStringLiteral("0"), &s.ContourMod),
      row("FloodHeight", QStringLiteral("1"), &s.FloodHeight),
      row("FloodCol", QStringLiteral("16711680"), &s.FloodCol),
      row("FloodMod", QStringLiteral("0"), &s.FloodMod),
      row("Strath1", QStringLiteral("1"), &s.Strath1),
      row("Strath2", QStringLiteral("1"), &s.Strath2),
      row("Stratcol", QStringLiteral("0"), &s.Stratcol),
      row("LightElevation", QStringLiteral("15"), &s.LightElevation),
      row("LightReduction", QStringLiteral("30"), &s.LightReduction),
      row("GRDindex", QStringLiteral("1"), &s.GRDindex),
      row("CircleLabel", QStringLiteral("1"), &s.CircleLabel),
      row("CircleTrans", QStringLiteral("0"), &s.CircleTrans),
      row("CircleShow", QStringLiteral("1"), &s.CircleShow),
      row("CircleRadial", QStringLiteral("0"), &s.CircleRadial),
      row("CircleUnit", QStringLiteral("2"), &s.CircleUnit),
      row("CircleStep", QStringLiteral("2"), &s.CircleStep),
      row("CircleOther", QStringLiteral("1"), &s.CircleOther),
      row("CircleMax", QStringLiteral("10"), &s.CircleMax),
      row("LegendPosition", QStringLiteral("4"), &s.LegendPosition),
      row("DistanceUnit", QStringLiteral("2"), &s.DistanceUnit),
      row("DistanceValue", QStringLiteral("1"), &s.DistanceValue),
  });
}

namespace {
// The row of an overlays key; registers the rows first when the table lacks
// them (a dialog opened without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterOverlaySettings();
  }
  return nullptr;
}
}  // namespace

QString OverlaySetting(const char* key) {
  const QString k = QString::fromLatin1(key);
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SaveOverlaySetting(const char* key, const QString& text) {
  const QString k = QString::fromLatin1(key);
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

}  // namespace overlays
