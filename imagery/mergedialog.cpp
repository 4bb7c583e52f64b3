/*
 * Turns the merge dialog's choices into a draw call and keeps them between runs. Saved settings
 * are loaded into one shared state, with the source taken from a combined code, and are written
 * back from it. The target picture's corner coordinates give the scale and zoom estimates.
 * MergeCallFor maps source, sub-option and sliders to a routine without touching the shared state.
 */
#include "imagery/mergedialog.h"

#include <QDir>

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "imagery/mergesettings.h"

namespace imagery {

// Division drops the sub-option before the clamp: 1250 gives 12 and then 11, while -5 already
// gives 0.
int16_t MergeSourceFromCode(int32_t code) { return int16_t(std::clamp(code / 100, 0, kMergeSourceCount - 1)); }

int16_t ClampSubOption(int16_t source, int16_t s) {
  switch (source) {
    // Tens and units are separate choices, so only the tens are limited: 35 becomes 25, not 20.
    case 2: return int16_t(std::clamp(s / 10, 0, 2) * 10 + s % 10);
    case 3: return std::clamp<int16_t>(s, 1, 2);
    case 4: return std::clamp<int16_t>(s, 0, 4);
    case 8: return std::clamp<int16_t>(s, 1, 3);
    case 9:
    case 10: return std::clamp<int16_t>(s, 1, 2);
    default: return 0;
  }
}

namespace {
struct Extent {
  float minLat, maxLat, minLon, maxLon;
};
// Takes the extremes of all four corners, so a tilted picture gets the box that encloses it.
Extent ExtentOf(const geodesy::PictureFrame& f) {
  const float lat[4] = {f.lat1, f.lat2, f.lat3, f.lat4};
  const float lon[4] = {f.lon1, f.lon2, f.lon3, f.lon4};
  return {*std::min_element(lat, lat + 4), *std::max_element(lat, lat + 4), *std::min_element(lon, lon + 4),
          *std::max_element(lon, lon + 4)};
}
}  // namespace

// Projects the top and bottom latitudes at the middle longitude and divides the degrees between
// them by the rows between them, then converts degrees to radians and to metres on a sphere. For
// example, 0.44994 degrees over 499 rows is about 100.2 m. When both fall on one row the result is
// 0, for which ResolutionIndexFor gives -1.
double MetresPerPixel(const geodesy::PictureFrame& f) {
  const Extent e = ExtentOf(f);
  const float midLon = (e.minLon + e.maxLon) / 2;
  float x1 = 0, yTop = 0, x2 = 0, yBottom = 0;
  geodesy::ConvertGeoToPixel(f, midLon, e.maxLat, x1, yTop);
  geodesy::ConvertGeoToPixel(f, midLon, e.minLat, x2, yBottom);
  if (yBottom == yTop) return 0;
  return (double(e.maxLat) - e.minLat) / (double(yBottom) - yTop) * 0.017453292519943278 * 6367 * 1000;
}

// Tries 32 m first and works down, so the first hit is the largest that fits: 15.99 fails 16 and
// gives index 3, for 8 m.
int ResolutionIndexFor(double metresPerPixel) {
  for (int i = 5; i >= 0; --i)
    if (double(1 << i) <= metresPerPixel) return i;
  return -1;
}

// Measures the pixels between the west and east edges at the middle latitude, then asks how often
// 256 such pixels fit into 360 degrees. About 0.6654 degrees over 499 pixels is 0.3414 degrees per
// 256, or 1055 tiles around the globe, whose log2 of 10.04 rounds to 10.
int32_t ZoomEstimate(const geodesy::PictureFrame& f) {
  const Extent e = ExtentOf(f);
  const float midLat = (e.minLat + e.maxLat) / 2;
  float xw = 0, y1 = 0, xe = 0, y2 = 0;
  geodesy::ConvertGeoToPixel(f, e.minLon, midLat, xw, y1);
  geodesy::ConvertGeoToPixel(f, e.maxLon, midLat, xe, y2);
  // The straight distance, since in a tilted picture the two edge points also differ in row.
  const double pixels = std::hypot(double(xe) - xw, double(y2) - y1);
  // Without any width there is no scale to take a logarithm of, so a fixed zoom is returned.
  if (pixels <= 0 || e.maxLon <= e.minLon) return 2;
  const double degreesPer256 = (double(e.maxLon) - e.minLon) / pixels * 256;
  return core::RoundHalfEven(std::log2(360 / degreesPer256));
}

QString FolderPatternFor(const QString& folder) {
  for (const char* ext : {"bmp", "png", "jpg"}) {
    QStringList names;
    if (core::ListFilesSorted(folder, QStringLiteral("*.") + QLatin1String(ext), names, false) > 0)
      return QStringLiteral("*.") + QLatin1String(ext);
  }
  return QStringLiteral("*.*");
}

MergeDialogState& MergeDialog() {
  static MergeDialogState state;
  return state;
}

// The blank and the zero padding are part of the key, so source 3 is stored under "MergeCon 03".
QString MergeContrastKey(int source) { return QStringLiteral("MergeCon %1").arg(source, 2, 10, QLatin1Char('0')); }
QString MergeBrightnessKey(int source) { return QStringLiteral("MergeBri %1").arg(source, 2, 10, QLatin1Char('0')); }

namespace {
// Limits the value while it is still a double, because converting one outside the int32_t range is
// undefined.
int32_t Number(const QString& key) {
  return int32_t(std::clamp(core::LeadingNumber(MergeSetting(key)), -2.0e9, 2.0e9));
}
// An infinite or NaN value becomes the neutral 1.0 rather than the nearest limit.
float Single(const QString& key) {
  const double v = core::LeadingNumber(MergeSetting(key));
  return std::isfinite(v) ? float(std::clamp(v, -1.0e6, 1.0e6)) : 1.0f;
}
}  // namespace

// Leaves subOption as it was, so the sub-options chosen earlier in the run survive a reload.
void LoadMergeDialogSettings(MergeDialogState& s) {
  s.mode = int16_t(std::clamp(Number(QStringLiteral("MergeMode")), 0, 3));
  s.source = MergeSourceFromCode(Number(QStringLiteral("MergeSource")));
  for (int n = 0; n < kMergeSourceCount; ++n) {
    s.contrast[size_t(n)] = Single(MergeContrastKey(n));
    s.brightness[size_t(n)] = Single(MergeBrightnessKey(n));
  }
  s.legendPosition = int16_t(std::clamp(Number(QStringLiteral("LandCoverLegend")), 0, 4));
  s.cadrg = Number(QStringLiteral("CADRG")) == 1 ? 1 : 0;
  s.lastMerge = MergeSetting(QStringLiteral("LastMerge"));
}

// LastMerge is taken from comboText; the lastMerge in the state is not written.
void SaveMergeDialogSettings(const MergeDialogState& s, const QString& comboText) {
  SaveMergeSetting(QStringLiteral("MergeMode"), QString::number(s.mode));
  // Source 4 with sub-option 1 is saved as 401. The clamp keeps the array index in range.
  SaveMergeSetting(QStringLiteral("MergeSource"),
                   QString::number(s.source * 100 + s.subOption[size_t(std::clamp<int>(s.source, 0, 11))]));
  SaveMergeSetting(QStringLiteral("LandCoverLegend"), QString::number(s.legendPosition));
  SaveMergeSetting(QStringLiteral("CADRG"), QString::number(s.cadrg));
  for (int n = 0; n < kMergeSourceCount; ++n) {
    SaveMergeSetting(MergeContrastKey(n), QString::number(double(s.contrast[size_t(n)])));
    SaveMergeSetting(MergeBrightnessKey(n), QString::number(double(s.brightness[size_t(n)])));
  }
  SaveMergeSetting(QStringLiteral("LastMerge"), comboText);
}

// Expects a sub-option already within ClampSubOption's limits, since the kinds are computed from
// it directly: source 3 turns 1 and 2 into kinds 8 and 7.
MergeCall MergeCallFor(int16_t source, int16_t sub, bool cadrg, const std::array<int16_t, 8>& zooms) {
  MergeCall c;
  c.zoom = zooms[3];
  // Sets routine and kind but not the zoom, so sources with a slider of their own assign it after
  // the call.
  const auto web = [&c](int16_t kind) {
    c.routine = MergeRoutine::WebTiles;
    c.kind = kind;
  };
  switch (source) {
    case 0: c.routine = MergeRoutine::Picture; break;
    case 1: c.routine = MergeRoutine::Folder; break;
    case 2: web(15); break;
    case 3:
      web(int16_t(9 - sub));
      c.zoom = zooms[6];
      break;
    case 4:
      // Sub-options 0, 1 and 2 are sheet kinds 2, 1 and 0; 3 and 4 switch to web tiles.
      if (sub <= 2) {
        c.routine = MergeRoutine::ToporamaSheets;
        c.kind = int16_t(2 - sub);
      } else {
        web(sub == 3 ? 9 : 4);
      }
      break;
    case 5: c.routine = MergeRoutine::LandCover; break;
    case 6: c.routine = cadrg ? MergeRoutine::Cadrg : MergeRoutine::Adrg; break;
    case 8: web(sub); break;
    case 9:
      web(sub == 2 ? 16 : 15);
      c.zoom = zooms[7];
      break;
    case 10:
      web(sub == 2 ? 5 : 17);
      c.zoom = zooms[4];
      break;
    case 11:
      web(6);
      c.zoom = zooms[5];
      break;
    // Source 7 and numbers out of range keep the routine None.
    default: break;
  }
  return c;
}

}  // namespace imagery
