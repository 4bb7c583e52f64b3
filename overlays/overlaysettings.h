#pragma once
// The overlay dialogs' remembered choices (contour colour and mode, flood,
// elevation bands, shading, the grid, the range rings, the scale bar),
// registered in the program's settings table by RegisterOverlaySettings. The
// contour interval is the pictures' row "Contour", which a map picture's
// properties share. Each value is the
// text as the dialog stored it: a dialog reads its keys when it opens and
// interprets the text as before, and stores the text it always stored, so
// the settings file keeps the same bytes.
#include <QString>
#include <QStringView>

#include <cstdint>

namespace overlays {

struct OverlaySettingsRecord {
  QString ContourCol, ContourMod;                       // contour colour, bold mode (the interval is a picture row)
  QString FloodHeight, FloodCol, FloodMod;              // flood level, colour, mode
  QString Strath1, Strath2, Stratcol;                   // elevation band limits and colour
  QString LightElevation, LightReduction;               // shading light, degrees and percent
  QString GRDindex;                                     // grid step choice
  QString CircleLabel, CircleTrans, CircleShow, CircleRadial;  // range rings' check boxes (1/0)
  QString CircleUnit, CircleStep, CircleOther, CircleMax;      // range rings' unit, step choice, step, reach
  QString LegendPosition, DistanceUnit, DistanceValue;  // scale bar corner, unit and length
};

OverlaySettingsRecord& OverlaySettings();

// The contour and range-ring colour both dialogs start with.
inline constexpr int32_t kDefaultOverlayLineColor = 200 + 180 * 256 + 160 * 65536;

// The flood's and the elevation band's first colours.
inline constexpr int32_t kDefaultFloodColor = 16711680;
inline constexpr int32_t kDefaultBandColor = 0;

void RegisterOverlaySettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString OverlaySetting(const char* key);
// A stored colour: the number at the start of the text, taken when it is an
// RGB value (0 to 0xFFFFFF, a fraction cut off); otherwise fallback. The
// text is hand-editable, and a number such as 1e20 or -1 is no colour (made
// an integer unchecked, 1e20 was undefined).
int32_t StoredColor(QStringView text, int32_t fallback);
// The colour stored under one of the colour keys above (ContourCol,
// FloodCol, Stratcol), fallback where it holds none (StoredColor).
int32_t OverlayColorSetting(const char* key, int32_t fallback);
// The whole number stored under one of the keys above: the number at the
// start of the text, its fraction cut off, held within the 32-bit range (the
// text is hand-editable; made an integer unchecked, 1e20 was undefined).
int32_t OverlayWholeSetting(const char* key);
// Stores the text under one of the keys above.
void SaveOverlaySetting(const char* key, const QString& text);

}  // namespace overlays
