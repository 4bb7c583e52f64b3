/*
 * Builds the cursor's status text from the terrain model's shared state. CursorReadout looks up
 * the grid cell once, appends the parts its flag bits select, and keeps latitude and longitude
 * apart until Plain joins them. WithSignalReadout works on a finished label and can be applied to
 * it repeatedly.
 */
#include "pictures/geocursor.h"

#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "terrain/formats/directreaders.h"
#include "terrain/landcover/landcover.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace pictures {
namespace {

// Stored texts of the cursor read-out.
const char kOutsideMap[] = "003C062E06270631062C00200627063200200645062D062F0648062F064700200646064206340647003E";  // <outside the map area>
const char kMapIs[] = "06460642063406470020003D0020";  // map =
const char kDirectIs[] = "06450633062A064206CC06450020003D";  // direct =

}  // namespace

// Seven digits hide the noise of widening to double: 0.1f prints as 0.1. Large values turn to
// exponent form, 12345678 giving 1.234568e+07.
QString SingleText(float value) { return QString::number(double(value), 'g', 7); }

QString CursorReadoutText::Plain() const {
  // Without a position the separators are dropped too, so the text does not start with four
  // blanks.
  if (Latitude.isEmpty() && Longitude.isEmpty()) return Rest;
  return Latitude + QStringLiteral("  ") + Longitude + QStringLiteral("  ") + Rest;
}

CursorReadoutText CursorReadout(float longitude, float latitude, int16_t flags) {
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  CursorReadoutText out;
  QString text;
  float x = 0, y = 0, elevation = 0;
  uint8_t landClass = 0;
  const bool onGrid = terrain::ConvertGeoToGridCell(longitude, latitude, x, y, elevation, -1, landClass) != 0;
  if (onGrid) {
    if (flags & 4) text += QStringLiteral(" x=%1 y=%2").arg(int32_t(x)).arg(int32_t(y));
    if (flags & 8) text += QStringLiteral(" ") + QChar(0x00A0) + core::ResolveText(kMapIs) + SingleText(elevation) + QLatin1Char('m');
  } else {
    text = core::ResolveText(kOutsideMap);
  }
  // This does not depend on onGrid, so a direct elevation can follow the outside-the-map message.
  if ((flags & 8) && t.DirectElevationSource > 0) {
    float direct = 0;
    const int16_t layer = terrain::GetDirectElevation(latitude, longitude, direct);
    // The layer indexes ElevationLayerTypes below, so a number out of range adds no direct reading
    // at all.
    if (layer >= 0 && layer < terrain::kElevationLayerCount) {
      text += QStringLiteral(" ") + QChar(0x00A0) + core::ResolveText(kDirectIs) + QString::number(double(direct), 'f', 2) +
              QStringLiteral("m ");
      switch (t.ElevationLayerTypes[size_t(layer)]) {
        case terrain::kLayerSrtm: text += QStringLiteral("SRTM"); break;
        case terrain::kLayerDted: text += QStringLiteral("DTED"); break;
        case terrain::kLayerGtopo30: text += QStringLiteral("GTOPO30"); break;
        default: break;
      }
    }
  }
  if ((flags & 16) && t.UseLandCover) {
    text += QLatin1Char(' ');
    int cls = -1;
    if (t.DirectElevationSource == 0) {
      // x and y are cells of the elevation grid, so they fit the land cover grid only when both
      // have the same size. Otherwise cls stays -1 and no name is added.
      const auto& grid = t.LandCoverGrid;
      if (grid.width() == t.ElevationGrid.width() && grid.height() == t.ElevationGrid.height() &&
          grid.Contains(int32_t(x), int32_t(y)))
        cls = grid.At(int32_t(x), int32_t(y));
    } else {
      cls = terrain::GetLandCoverClass(latitude, longitude);
    }
    const auto& names = terrain::LandCoverTable().LandCoverNames;
    if (cls >= 0 && size_t(cls) < names.size()) text += names[size_t(cls)];
  }
  // Put in front last, so the map reference also precedes the outside-the-map message.
  if (flags & 2) text = geodesy::FormatMapReference(longitude, latitude) + QStringLiteral("  ") + text;
  out.Rest = text;
  if (flags & 1) {
    out.Latitude = geodesy::FormatLatitude(latitude);
    out.Longitude = geodesy::FormatLongitude(longitude);
  }
  return out;
}

QString WithSignalReadout(const QString& label, const QString& signal) {
  QString text = label;
  // Cutting the old reading first keeps signals from piling up: "A S=5" with signal "7" becomes "A
  // S=7", and an empty signal leaves "A".
  const int cut = text.indexOf(QStringLiteral(" S="));
  if (cut >= 0) text = text.left(cut);
  if (!signal.isEmpty()) text += QStringLiteral(" S=") + signal;
  return text;
}

}  // namespace pictures
