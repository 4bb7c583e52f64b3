/*
 * Paints a picture's legend as a box three text lines high: the title, then the labels, then the
 * colour samples. The kind of scale comes from the shared colour-scale record and picks the labels
 * and colours, while the network state supplies the unit and the program settings the corner. The
 * measured text sets the column width, which sets the box width, so the font has to be chosen
 * before any layout. The kind is cleared at the end, so a caller sets it again before the next
 * legend that is not an elevation one.
 */
#include "studies/legend.h"

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "pictures/colorscales.h"
#include "pictures/overlaywindow.h"
#include "studies/studystate.h"
#include "terrain/terrainstate.h"

namespace studies {

namespace {

// Stored texts.
const char kElevationTitle[] = "06270631062A06410627063900200028006D0029";  // elevation (m)
const char kPercentTitle[] = "062F06310635062F0020067E064806340634";        // coverage percent
const char kSignalTitle[] = "063306CC06AF0646062706440020";                 // signal

constexpr int32_t kTextColor = 0x202020;    // RGB(32, 32, 32)
constexpr int32_t kBoxColor = 0xC8C8C8;     // RGB(200, 200, 200)

// Works on the three low bytes separately and drops the top one. For example 0xFFFFFF by 0.6 gives
// 153 per channel, 0x999999.
int32_t Scale(int32_t color, double factor) {
  int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t v = std::clamp(core::RoundHalfEven(((color >> shift) & 0xFF) * factor), 0, 255);
    out |= v << shift;
  }
  return out;
}

// Mixes channel by channel: u = 0 gives a, u = 1 gives b. Channels 0 and 255 at u = 0.5 make
// 127.5, rounded to the even 128.
int32_t Blend(int32_t a, int32_t b, double u) {
  int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double v = ((a >> shift) & 0xFF) * (1 - u) + ((b >> shift) & 0xFF) * u;
    out |= std::clamp(core::RoundHalfEven(v), 0, 255) << shift;
  }
  return out;
}

void Outline(pictures::Surface& w, double x0, double y0, double x1, double y1, int32_t color) {
  w.PaintLine(x0, y0, x1, y0, color, 1, false);
  w.PaintLine(x1, y0, x1, y1, color, 1, false);
  w.PaintLine(x1, y1, x0, y1, color, 1, false);
  w.PaintLine(x0, y1, x0, y0, color, 1, false);
}

// An empty microvolt text falls back to the micro sign and V. A unit without its own case is
// titled as S-units.
QString SignalTitle(int16_t unit) {
  const QString uv = core::TextState().MicrovoltUnit.isEmpty() ? QString(QChar(0xB5)) + QChar('V')
                                                              : core::TextState().MicrovoltUnit;
  QString suffix;
  switch (unit) {
    case kDbm: suffix = QStringLiteral("(dBm)"); break;
    case kMicrovolt: suffix = QStringLiteral("(") + uv + QStringLiteral(")"); break;
    case kDbMicrovoltPerMetre: suffix = QStringLiteral("(dB") + uv + QStringLiteral("/m)"); break;
    case kRelativeDb: suffix = QStringLiteral("(dB)"); break;
    default: suffix = QStringLiteral("(S-Unit)"); break;
  }
  return core::ResolveText(kSignalTitle) + suffix;
}

// The default is the top left corner, which PlaceBox keeps for any position other than 2, 3 or 4.
struct Corner {
  double x0 = 3, y0 = 3;
};

// boxWidth is the columns alone; BoxAndTitle paints 3 pixels more, hence the 6 that leaves a 3
// pixel margin at the right. In a 400 pixel window a width of 360 gives x0 = 34 and a right edge
// at 397.
Corner PlaceBox(int16_t position, double boxWidth, double th, const pictures::OverlayWindow& w) {
  Corner c;
  const double W = w.BoxWidth(), H = w.BoxHeight();
  switch (position) {
    case 2: c.x0 = W - 6 - boxWidth; c.y0 = 3; break;
    case 3: c.x0 = 3; c.y0 = H - 3 - 3 * th; break;
    case 4: c.x0 = W - 6 - boxWidth; c.y0 = H - 3 - 3 * th; break;
    default: break;
  }
  c.x0 = core::RoundHalfEven(c.x0);
  c.y0 = core::RoundHalfEven(c.y0);
  return c;
}

void BoxAndTitle(pictures::Surface& w, const Corner& c, double B, double th, const QString& title) {
  w.PaintBox(c.x0, c.y0, c.x0 + B + 3, c.y0 + 3 * th, kBoxColor);
  Outline(w, c.x0, c.y0, c.x0 + B + 3, c.y0 + 3 * th, 0);
  w.PaintText(c.x0 + (B - w.TextWidth(title)) / 2, c.y0, title, kTextColor);
}

}  // namespace

// Returns n + 1 entries, so that entry i belongs to colour i and entry 0 is the "<" column.
std::vector<QString> SignalLegendLabels(float first, float last, int n, int16_t thresholdUnit, bool signalLevels) {
  std::vector<QString> labels{QStringLiteral("<")};
  // The decimals follow the unit alone, so percentages also get three while levels are in
  // microvolts.
  const int decimals = thresholdUnit == kMicrovolt ? 3 : 1;
  // Microvolt levels step by a factor: the colours step evenly in dB.
  const bool byFactor = signalLevels && thresholdUnit == kMicrovolt;
  for (int i = 1; i <= n; ++i) {
    const double v = pictures::SignalScaleLevel(first, last, i - 1, n, byFactor);
    labels.push_back(core::ShortestDecimalText(v, decimals));
  }
  return labels;
}

void DrawLegend(pictures::OverlayWindow& w) {
  pictures::Surface& paint = w.Paint();
  pictures::ColorScaleRecord& scales = pictures::ColorScales();
  const int16_t kind = scales.LegendKind;
  scales.LastLegendKind = static_cast<int16_t>(kind + 1);
  const core::ProgramSettingsRecord& settings = core::ProgramSettings();
  const network::NetworkStateRecord& net = network::NetworkState();
  const int16_t unit = net.CoverageSettings.ThresholdMode;
  // An exception ends the drawing with whatever is painted so far, but is swallowed so that the
  // kind is still reset below.
  try {
    const core::TextStateRecord& texts = core::TextState();
    paint.SetPaintFont(texts.SmallFontName, texts.SmallFontSize > 0 ? texts.SmallFontSize : 8, false);
    if (kind == kNetworkModel) {
      // The margin is the low seven bits less 50, so 47 reads as -3 and 53 as 3; the top bit is
      // masked off.
      const int yellow = (net.LinkStyleBytes[1] & 127) - 50, green = (net.LinkStyleBytes[2] & 127) - 50;
      const std::vector<QString> labels{QStringLiteral("<") + QString::number(yellow), QString(),
                                        QStringLiteral(">=") + QString::number(green)};
      const double th = paint.TextHeight(labels[0]);
      double widest = 0;
      for (const QString& l : labels) widest = std::max(widest, paint.TextWidth(l));
      const double cw = 2 * widest, B = 3 * cw;
      const Corner c = PlaceBox(settings.StratLegendCov, B, th, w);
      BoxAndTitle(paint, c, B, th, core::ResolveText(kSignalTitle) + QStringLiteral("(dB)"));
      const int32_t base[3] = {0x0000FF, 0x00FFFF, 0x00E900};
      for (int col = 0; col < 3; ++col) {
        const double left = c.x0 + col * cw;
        paint.PaintText(left + 3 + ((cw - 3) - paint.TextWidth(labels[col])) / 2, c.y0 + th, labels[col], kTextColor);
        for (int k = 3; k <= static_cast<int>(cw); ++k) {
          // Runs from black at the column's left to the full colour at its right; the lower bound
          // of 1 avoids dividing by zero in a very narrow column.
          const double t = std::clamp((k - 3) / std::max(1.0, cw - 3), 0.0, 1.0);
          paint.PaintLine(left + k, c.y0 + 2 * th, left + k, c.y0 + 3 * th - 2, Scale(base[col], t), 1, false);
        }
      }
    } else {
      // n is the index of the last column, not the number of columns.
      const int n = kind == kColorTable ? SignalColorCount() - 1 : 11;
      std::vector<QString> labels;
      if (kind == 0) {
        labels.push_back(QStringLiteral("<"));
        for (int i = 1; i <= 11; ++i) labels.push_back(QString::number(scales.ElevationThresholds[size_t(i - 1)]));
      } else {
        labels = SignalLegendLabels(scales.SignalScaleValues[0], scales.SignalScaleValues[10], n, unit,
                                    kind == kColorTable);
      }
      const std::array<int32_t, 12> signal = SignalColorTable();
      // Holds the original colour indices, so labels and colours still match after white signal
      // colours are dropped. Column 0 stays whatever its colour, as it carries the "<".
      std::vector<int> kept;
      for (int i = 0; i <= n; ++i)
        if (kind == 0 || i == 0 || signal[size_t(i)] != 0xFFFFFF) kept.push_back(i);
      const double th = paint.TextHeight(QStringLiteral("<"));
      // Measured over all labels, including those of dropped columns. A widest label of 24 pixels
      // makes columns of 30.
      double widest = 0;
      for (const QString& l : labels) widest = std::max(widest, paint.TextWidth(l));
      const double cw = widest + 6, B = static_cast<double>(kept.size()) * cw;
      const int16_t position = kind == 0 ? settings.StratLegend : settings.StratLegendCov;
      const Corner c = PlaceBox(position, B, th, w);
      QString title = kind == 0 ? core::ResolveText(kElevationTitle)
                      : kind == kPercentScale ? core::ResolveText(kPercentTitle)
                                              : SignalTitle(unit);
      BoxAndTitle(paint, c, B, th, title);
      // A blended elevation legend gives a picture without a brightness the map's.
      const bool blended = kind == 0 && scales.ColorScaleClassed == 0;
      double bri = w.Record().bri;
      if (blended && bri == 0) {
        bri = terrain::TerrainState().MapRecord.bri;
        w.SetBri(float(bri));
      }
      // Brightness 50 gives 0.6; the limits keep a dark map's samples visible and stop a bright
      // one from exceeding the plain colours.
      const double b = std::clamp(bri * 1.2 / 100, 0.4, 1.0);
      for (size_t col = 0; col < kept.size(); ++col) {
        const int i = kept[col];
        const double left = c.x0 + static_cast<double>(col) * cw;
        paint.PaintText(left + 3 + ((cw - 3) - paint.TextWidth(labels[size_t(i)])) / 2, c.y0 + th, labels[size_t(i)],
                    kTextColor);
        // Below the first level a signal or percent scale has only its label, no sample.
        if (kind != 0 && i == 0) continue;
        for (int k = 3; k <= static_cast<int>(cw); ++k) {
          const double t = (k - 3) / std::max(1.0, cw - 3);
          int32_t color;
          if (kind != 0) {
            // The floor of 0.1 starts the sample at about 0.32 of the colour instead of black, and
            // the root brightens it quickly: a quarter of the way along it is at half.
            color = Scale(signal[size_t(i)], std::sqrt(std::clamp(t, 0.1, 1.0)));
          } else if (scales.ColorScaleClassed != 0) {
            color = Scale(static_cast<int32_t>(scales.ElevationColors[size_t(i)]), std::sqrt(std::clamp(t, 0.1, 1.0)));
          } else {
            const int32_t s = Scale(static_cast<int32_t>(scales.ElevationColors[size_t(i)]), b);
            // Columns 1 to 10 run into the next column's colour. The first and last stay flat,
            // which also keeps i + 1 from passing 11.
            const int32_t e = (i >= 1 && i <= 10) ? Scale(static_cast<int32_t>(scales.ElevationColors[size_t(i + 1)]), b) : s;
            color = Blend(s, e, std::clamp(t, 0.0, 1.0));
          }
          paint.PaintLine(left + k, c.y0 + 2 * th, left + k, c.y0 + 3 * th - 2, color, 1, false);
        }
        // Drawn after the samples, whose first and last lines would otherwise cover the frame's
        // sides.
        Outline(paint, left + 3, c.y0 + 2 * th, left + cw, c.y0 + 3 * th - 2, 0);
      }
    }
  } catch (...) {
  }
  scales.LegendKind = 0;
}

}  // namespace studies
