#include "overlays/overlaysettings.h"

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
  core::RegisterProgramSettings({
      core::TextSettingRow("ContourCol", QString::number(kDefaultOverlayLineColor), &s.ContourCol),
      core::TextSettingRow("ContourMod", QStringLiteral("0"), &s.ContourMod),
      core::TextSettingRow("FloodHeight", QStringLiteral("1"), &s.FloodHeight),
      core::TextSettingRow("FloodCol", QStringLiteral("16711680"), &s.FloodCol),
      core::TextSettingRow("FloodMod", QStringLiteral("0"), &s.FloodMod),
      core::TextSettingRow("Strath1", QStringLiteral("1"), &s.Strath1),
      core::TextSettingRow("Strath2", QStringLiteral("1"), &s.Strath2),
      core::TextSettingRow("Stratcol", QStringLiteral("0"), &s.Stratcol),
      core::TextSettingRow("LightElevation", QStringLiteral("15"), &s.LightElevation),
      core::TextSettingRow("LightReduction", QStringLiteral("30"), &s.LightReduction),
      core::TextSettingRow("GRDindex", QStringLiteral("1"), &s.GRDindex),
      core::TextSettingRow("CircleLabel", QStringLiteral("1"), &s.CircleLabel),
      core::TextSettingRow("CircleTrans", QStringLiteral("0"), &s.CircleTrans),
      core::TextSettingRow("CircleShow", QStringLiteral("1"), &s.CircleShow),
      core::TextSettingRow("CircleRadial", QStringLiteral("0"), &s.CircleRadial),
      core::TextSettingRow("CircleUnit", QStringLiteral("2"), &s.CircleUnit),
      core::TextSettingRow("CircleStep", QStringLiteral("2"), &s.CircleStep),
      core::TextSettingRow("CircleOther", QStringLiteral("1"), &s.CircleOther),
      core::TextSettingRow("CircleMax", QStringLiteral("10"), &s.CircleMax),
      core::TextSettingRow("LegendPosition", QStringLiteral("4"), &s.LegendPosition),
      core::TextSettingRow("DistanceUnit", QStringLiteral("2"), &s.DistanceUnit),
      core::TextSettingRow("DistanceValue", QStringLiteral("1"), &s.DistanceValue),
  });
}

QString OverlaySetting(const char* key) {
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterOverlaySettings);
}

void SaveOverlaySetting(const char* key, const QString& text) {
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterOverlaySettings);
}

}  // namespace overlays
