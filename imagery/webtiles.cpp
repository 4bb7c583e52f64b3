/*
 * Turns the corner coordinates of a picture into the web map tiles that cover it, and each tile
 * into a name and an address. PictureTileArea bounds the corners, TileRangeFor converts those
 * bounds to grid rows and columns, and ComputeWebTile handles one cell of that grid. It takes the
 * naming rules from TileKindFor, builds the key, and from the key the file name and a URL or
 * archive path. Nothing is kept between calls, and the only question asked of the outside is the
 * archiveFileExists callback.
 */
#include "imagery/webtiles.h"

#include <algorithm>
#include <cmath>

#include "geodesy/angles.h"

namespace imagery {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kDegToRad = 0.017453292519943278;

// QString::number ignores the default locale, so no digit grouping can enter a key, file name or
// request.
QString Decimal(int64_t v) { return QString::number(v); }

// Must end in a layer name without a comma: ComputeWebTile appends either a further ",layer" or
// "&BBOX=" directly to it.
const char kToporamaLayers[] =
    "&LAYERS=VEGETATION_2:BNDT_50K/NTDB_50K,ETENDUE_D_EAU_2:BNDT_50K/NTDB_50K,TERRE_HUMIDE_2:BNDT_50K/NTDB_50K,"
    "AGGLOMERATION_2:BNDT_50K/NTDB_50K,COURBE_DE_NIVEAU_1:BNDT_50K/NTDB_50K,COURS_D_EAU_1:BNDT_50K/NTDB_50K,"
    "ROUTE_ACCES_LIMIT_1:BNDT_50K/NTDB_50K,ROUTE_1:BNDT_50K/NTDB_50K,TRAVERSE_1:BNDT_50K/NTDB_50K,"
    "CHEMIN_DE_FER_1:BNDT_50K/NTDB_50K,LIGN_TRANSMISSION_1:BNDT_50K/NTDB_50K";
const char kWmsHead[] =
    "/wms-bin/wms.cgi?VERSION=1.1.2&REQUEST=GetMap&SRS=EPSG:4326&WIDTH=256&HEIGHT=256&FORMAT=image/";
const char kWmsTail[] = "&BGCOLOR=0xFFFFFF&TRANSPARENT=FALSE&QUALITY=HIGH";

}  // namespace

// The three VirtualEarth branches break out to the shared service and label at the end; the other
// kinds set their own and return early. A kind that sets no store test keeps the AtLeast1100
// default.
TileKindInfo TileKindFor(int16_t kind) {
  TileKindInfo k;
  k.kind = kind;
  switch (kind) {
    case kVirtualEarthRoads:
      k.prefix = QStringLiteral("r"), k.extension = QStringLiteral("png"), k.store = StoreTest::Png50;
      break;
    case kVirtualEarthHybrid: k.prefix = QStringLiteral("h"), k.extension = QStringLiteral("jpeg"); break;
    case kToporamaVector:
    case kCanImage:
      k.extension = QLatin1String(kind == kToporamaVector ? "gif" : "jpeg");
      k.service = kToporamaService;
      k.keepLabel = QStringLiteral("Toporama");
      return k;
    case kGoogleAerial:
    case kGoogleRoads:
      k.extension = QLatin1String(kind == kGoogleAerial ? "jpeg" : "png");
      k.letterKey = true;
      k.service = kGoogleMapService;
      k.store = kind == kGoogleAerial ? StoreTest::AtLeast1100 : StoreTest::Png50;
      k.keepLabel = QStringLiteral("GoogleMap");
      return k;
    case kOpenStreetMap:
      k.extension = QStringLiteral("png");
      k.rowKey = true;
      k.flatNameIsUnique = false;
      k.service = kOpenStreetMapService;
      k.store = StoreTest::Png50;
      k.keepLabel = QStringLiteral("OpenStreetMap");
      return k;
    case kNationalMapTopo:
    case kNationalMapImagery:
      k.extension = QStringLiteral("jpg");
      k.rowKey = true;
      k.flatNameIsUnique = false;
      k.service = kNationalMapService;
      k.extraLevel = QLatin1String(kind == kNationalMapTopo ? "r" : "a");
      k.store = StoreTest::Jpeg50;
      k.keepLabel = QStringLiteral("NationalMap");
      return k;
    default:
      // Every other code is served as the aerial photos; codes below 1 are never stored.
      k.kind = kVirtualEarthAerial;
      k.prefix = QStringLiteral("a"), k.extension = QStringLiteral("jpeg");
      // Tests the parameter, because k.kind has already been replaced by the aerial code.
      if (kind < 1) k.store = StoreTest::Never;
      break;
  }
  k.service = kVirtualEarthService;
  k.keepLabel = QStringLiteral("VirtualEarth");
  return k;
}

bool VirtualEarthIsArchive(const QString& value) {
  // An empty value counts as a host, so the archive branch of ComputeWebTile never works with an
  // empty folder name.
  return !value.isEmpty() && !value.startsWith(QLatin1Char('v'), Qt::CaseInsensitive);
}

TileArea PictureTileArea(const geodesy::PictureFrame& f) {
  const float lat[4] = {f.lat1, f.lat2, f.lat3, f.lat4};
  const float lon[4] = {f.lon1, f.lon2, f.lon3, f.lon4};
  TileArea a;
  // Taking extremes of all four corners also covers a rotated frame. The limit keeps TileRow off
  // the poles, where 1 - s or 1 + s becomes 0 and the infinite logarithm has no defined conversion
  // to int32_t.
  a.south = std::max(-89.99999f, *std::min_element(lat, lat + 4));
  a.north = std::min(89.99999f, *std::max_element(lat, lat + 4));
  a.west = *std::min_element(lon, lon + 4);
  a.east = *std::max_element(lon, lon + 4);
  return a;
}

int32_t TileRow(double latitude, int16_t zoom) {
  const double n = std::ldexp(1.0, zoom);
  const double s = std::sin(latitude * kDegToRad);
  // Rows count southward from the north edge of the grid. At 60 N and zoom 2, s is 0.866 and the
  // logarithm 2.634, giving 1.16 and so row 1; the equator gives exactly 2.
  return int32_t(std::floor(n * 256 * (2 * kPi - std::log((1 + s) / (1 - s))) / 1024 / kPi));
}

int32_t TileColumn(double longitude, int16_t zoom) {
  const double n = std::ldexp(1.0, zoom);
  // Longitudes past 180 run on beyond the last column: 182 at zoom 3 gives 8.04, column 8 of a
  // grid numbered 0 to 7.
  return int32_t(std::floor(n * (longitude + 180) / 360));
}

double TileRowNorth(int32_t y, int16_t zoom) {
  const double n = std::ldexp(1.0, zoom);
  // Inverse of the formula in TileRow, so both must change together. For row 358 at zoom 10, t is
  // about 6.62 and the sine 5.62 / 7.62 = 0.7375, which is 47.517 degrees.
  const double t = std::exp(2 * kPi - 1024 * kPi / (256 * n) * y);
  return geodesy::ArcSin((t - 1) / (t + 1)) / kDegToRad;
}

TileRange TileRangeFor(const TileArea& a, int16_t zoom) {
  TileRange r;
  r.northRow = TileRow(a.north, zoom);
  r.southRow = TileRow(a.south, zoom);
  r.westColumn = TileColumn(a.west, zoom);
  r.eastColumn = TileColumn(a.east, zoom);
  return r;
}

QString QuadKey(int32_t row, int32_t wrappedColumn, int16_t zoom, bool letterKey) {
  static const char kLetters[] = "qrts";
  QString key;
  for (int k = zoom - 1; k >= 0; --k) {
    // Each zoom level adds one digit, row bit times 2 plus column bit, highest bit first. Row 5
    // (101) and column 3 (011) at zoom 3 give 2, 1, 3. A key therefore begins with the key of the
    // larger tile that contains it.
    const int d = 2 * ((row >> k) & 1) + ((wrappedColumn >> k) & 1);
    key += QLatin1Char(letterKey ? kLetters[d] : char('0' + d));
  }
  return key;
}

QString WmsNumber(float value) {
  const double v = value;
  // log10 of zero is infinite and could not become an int exponent. Negative zero compares equal
  // to 0 and leaves here too, without its sign.
  if (v == 0 || !std::isfinite(v)) return QStringLiteral("0");
  const int exponent = int(std::floor(std::log10(std::fabs(v))));
  // The decimals shrink as the integer part grows: 123.45678 has exponent 2, so four decimals
  // remain and the text is 123.4568.
  QString text = QString::number(v, 'f', std::max(0, 6 - exponent));
  // Without a decimal point the trailing zeros belong to the integer, and removing them would
  // change 1000000 into 1.
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

WebTile ComputeWebTile(int16_t kind, int16_t zoom, int32_t row, int32_t column, const TileServersConfig& servers,
                       const std::function<bool(const QString&)>& archiveFileExists) {
  const TileKindInfo info = TileKindFor(kind);
  // The clamp keeps the shift count valid for a zoom that is negative or too large.
  const int64_t n = int64_t(1) << std::clamp<int>(zoom, 0, 30);
  WebTile t;
  t.Row = row;
  t.Column = column;
  int64_t xw = column;
  while (xw < 0) xw += n;
  while (xw >= n) xw -= n;
  // Key and request use the wrapped column, while Column keeps the cell's place in the picture. At
  // zoom 3, column 8 wraps to 0 and -1 to 7.
  t.WrappedColumn = int32_t(xw);
  // The box from the unwrapped column, so a cell beyond 180 degrees lands
  // beyond it in the picture.
  t.West = float(double(column) / double(n) * 360 - 180);
  // Measured from West as already rounded to float, so that West + LonSpan comes back to the east
  // edge; LatSpan does the same from South.
  t.LonSpan = float(double(column + 1) / double(n) * 360 - 180 - double(t.West));
  const double north = TileRowNorth(row, zoom);
  t.South = float(TileRowNorth(row + 1, zoom));
  t.LatSpan = float(north - double(t.South));

  t.Key = info.rowKey ? Decimal(row) : QuadKey(row, t.WrappedColumn, zoom, info.letterKey);
  // The zoom test is needed besides the key test, since a row key is never empty. The box is
  // already filled in when this returns.
  if (zoom < 1 || t.Key.isEmpty()) {
    t.Key.clear();
    return t;
  }
  t.FileName = info.prefix + t.Key + QLatin1Char('.') + info.extension;

  const QString z = Decimal(zoom), x = Decimal(t.WrappedColumn), y = Decimal(row);
  const QString box = WmsNumber(t.West) + QLatin1Char(',') + WmsNumber(t.South) + QLatin1Char(',') +
                      WmsNumber(t.West + t.LonSpan) + QLatin1Char(',') + WmsNumber(t.South + t.LatSpan);
  const QString http = QStringLiteral("http://");
  // Switches on the served kind, not the parameter, so unknown codes reach the default branch as
  // aerial.
  switch (info.kind) {
    case kGoogleAerial:
      t.Request = http + QStringLiteral("mt.") + servers.GoogleMapHost + QStringLiteral("/vt/lyrs=s&x=") + x +
                  QStringLiteral("&y=") + y + QStringLiteral("&z=") + z;
      break;
    case kGoogleRoads:
      t.Request = http + QStringLiteral("mt0.") + servers.GoogleMapHost + QStringLiteral("/vt/lyrs=r&x=") + x +
                  QStringLiteral("&y=") + y + QStringLiteral("&z=") + z;
      break;
    case kOpenStreetMap:
      t.Request = http + servers.OpenStreetMapHost + QLatin1Char('/') + z + QLatin1Char('/') + x + QLatin1Char('/') +
                  t.FileName;
      break;
    case kNationalMapTopo:
    case kNationalMapImagery:
      t.Request = http + servers.NationalMapHost + QStringLiteral("/arcgis/rest/services/") +
                  QLatin1String(info.kind == kNationalMapTopo ? "USGSTopo" : "USGSImageryOnly") +
                  QStringLiteral("/MapServer/tile/") + z + QLatin1Char('/') + y + QLatin1Char('/') + x;
      break;
    case kToporamaVector: {
      QString names;
      // Place names come from the 50K layer above zoom 13, from the 250K layer at zooms 11 to 13,
      // and are left out up to zoom 10.
      if (zoom > 13) names = QStringLiteral(",TOPONYME_0:BNDT_50K/NTDB_50K");
      else if (zoom > 10) names = QStringLiteral(",TOPONYME_0:BNDT_250K/NTDB_250K");
      t.Request = http + servers.WmsHost + QLatin1String(kWmsHead) + QStringLiteral("gif") +
                  QLatin1String(kToporamaLayers) + names + QStringLiteral("&BBOX=") + box + QLatin1String(kWmsTail);
      break;
    }
    case kCanImage:
      t.Request = http + servers.WmsHost + QLatin1String(kWmsHead) +
                  QStringLiteral("jpeg&LAYERS=CANIMAGE:CANIMAGE/CANIMAGE&BBOX=") + box + QLatin1String(kWmsTail);
      break;
    default:
      if (VirtualEarthIsArchive(servers.VirtualEarthHost)) {
        QString folder = servers.VirtualEarthHost;
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
        const QString flat = folder + t.FileName;
        // A flat file wins when it exists; otherwise the zoom/column path is returned without a
        // check. The callback is tested first because calling an empty std::function throws.
        t.Request = archiveFileExists && archiveFileExists(flat)
                        ? flat
                        : folder + z + QLatin1Char('/') + x + QLatin1Char('/') + t.FileName;
      } else {
        // The kind's prefix and the first key digit select the host: a213.jpeg is requested from
        // a2.
        t.Request = http + t.FileName.left(2) + QStringLiteral(".ortho.tiles.") + servers.VirtualEarthHost +
                    QStringLiteral("/tiles/") + t.FileName + QStringLiteral("?g=1");
      }
      break;
  }
  return t;
}

}  // namespace imagery
