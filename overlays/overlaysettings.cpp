/*
 * Keeps the overlay dialogs' remembered choices as texts in one shared record and ties each field
 * to a key and a default in the settings table. Reads and writes go by key through core, which is
 * handed the registration function each time. Numbers are worked out from the text only when asked
 * for, so parsing never alters what is stored.
 */
#include "overlays/overlaysettings.h"

#include <cmath>
#include <vector>

#include "core/numbertext.h"
#include "core/programsettings.h"
#include "core/rounding.h"

namespace overlays {

// The static record lives to the end of the program, so the field addresses handed to the settings
// rows stay valid.
OverlaySettingsRecord& OverlaySettings() {
  static OverlaySettingsRecord record;
  return record;
}

void RegisterOverlaySettings() {
  // Defaults are texts too: the contour colour becomes "10532040", from 200 + 180 * 256 + 160 *
  // 65536.
  OverlaySettingsRecord& s = OverlaySettings();
  // Every value is read and written as text, when its dialog opens and closes.
  core::RegisterProgramSettings({
      core::TextSettingRow("ContourCol", QString::number(kDefaultOverlayLineColor), &s.ContourCol),
      core::TextSettingRow("ContourMod", QStringLiteral("0"), &s.ContourMod),
      core::TextSettingRow("FloodHeight", QStringLiteral("1"), &s.FloodHeight),
      core::TextSettingRow("FloodCol", QString::number(kDefaultFloodColor), &s.FloodCol),
      core::TextSettingRow("FloodMod", QStringLiteral("0"), &s.FloodMod),
      core::TextSettingRow("Strath1", QStringLiteral("1"), &s.Strath1),
      core::TextSettingRow("Strath2", QStringLiteral("1"), &s.Strath2),
      core::TextSettingRow("Stratcol", QString::number(kDefaultBandColor), &s.Stratcol),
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
  // Passing the registration lets a dialog opened before the rows exist still get its default.
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterOverlaySettings);
}

int32_t StoredColor(QStringView text, int32_t fallback) {
  const double value = core::LeadingNumber(text);
  // The comparisons are false for NaN, which is no colour either.
  if (!(value >= 0 && value < double(0x1000000))) return fallback;
  // In range by now, so the cast is defined: 16777215.5 gives 16777215, while -0.5 was refused
  // before any cutting.
  return int32_t(value);
}

// A missing key yields its row's default text; fallback serves only text that holds no colour.
int32_t OverlayColorSetting(const char* key, int32_t fallback) { return StoredColor(OverlaySetting(key), fallback); }

int32_t OverlayWholeSetting(const char* key) {
  // Cutting first leaves no fraction to round: 2.7 gives 2, not 3, and -2.7 gives -2.
  return core::RoundHalfEven(std::trunc(core::LeadingNumber(OverlaySetting(key))));
}

void SaveOverlaySetting(const char* key, const QString& text) {
  // The text is stored as typed, even "abc"; checks belong to the readers.
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterOverlaySettings);
}

}  // namespace overlays
