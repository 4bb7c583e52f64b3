#pragma once
// Web map tiles: the tile kinds and the service behind each, the Web
// Mercator grid over a picture's area, and each grid cell's box, key, file
// name and request. Arithmetic on numbers and text only; fetching, the cache
// and pasting are webtilemerge.h.
#include <QString>

#include <cstdint>
#include <functional>

#include "geodesy/transforms.h"

namespace imagery {

// The tile kinds handed to the web merge.
enum WebTileKind : int16_t {
  kVirtualEarthRoads = 1,
  kVirtualEarthHybrid = 2,
  kVirtualEarthAerial = 3,
  kToporamaVector = 4,   // WMS, GIF
  kGoogleAerial = 5,
  kOpenStreetMap = 6,
  kCanImage = 9,         // WMS, JPEG
  kNationalMapTopo = 15,
  kNationalMapImagery = 16,
  kGoogleRoads = 17,
};

// The web-map services, numbered as their cache settings are
// (terrain::WebMapPath / WebMapSave).
enum WebMapService : int { kOpenStreetMapService = 0, kNationalMapService = 1, kToporamaService = 2,
                           kVirtualEarthService = 3, kGoogleMapService = 4 };

// What a downloaded tile must show before it is stored in the cache.
enum class StoreTest { Png50, Jpeg50, AtLeast1100, Never };

struct TileKindInfo {
  int16_t kind = kVirtualEarthAerial;  // the kind served (unknown codes are served as aerial)
  QString prefix;                      // "r", "h" or "a" for the VirtualEarth kinds
  QString extension;                   // "png", "jpeg", "gif" or "jpg"
  bool rowKey = false;                 // the key is the row number
  bool letterKey = false;              // q r t s instead of 0 1 2 3
  WebMapService service = kVirtualEarthService;
  QString extraLevel;                  // "r" or "a" below the National Map cache folder
  StoreTest store = StoreTest::AtLeast1100;
  QString keepLabel;                   // names the source in the keep question
  // Whether a flat cache file of the earlier layout names this tile alone
  // (its name holds the whole key); a row-only name does not.
  bool flatNameIsUnique = true;
};
TileKindInfo TileKindFor(int16_t kind);

// The servers: hosts may carry a port ("host:8080"). A VirtualEarth value
// that does not begin with "v" or "V" is the folder of a local tile archive.
struct TileServersConfig {
  QString OpenStreetMapHost;
  QString VirtualEarthHost;
  QString GoogleMapHost;
  QString WmsHost;
  QString NationalMapHost;
};
bool VirtualEarthIsArchive(const QString& virtualEarthValue);

// The picture's area in degrees: latitudes kept within +-89.99999.
struct TileArea {
  float south = 0, north = 0, west = 0, east = 0;
};
TileArea PictureTileArea(const geodesy::PictureFrame& frame);

// Grid row and column of a position at zoom z (2^z rows and columns).
int32_t TileRow(double latitude, int16_t zoom);
int32_t TileColumn(double longitude, int16_t zoom);
// Latitude of the north edge of row y.
double TileRowNorth(int32_t y, int16_t zoom);

// Rows and columns over an area, all inclusive; columns are not wrapped.
struct TileRange {
  int32_t northRow = 0, southRow = -1, westColumn = 0, eastColumn = -1;
  int64_t Cells() const {
    return int64_t(std::max(0, southRow - northRow + 1)) * int64_t(std::max(0, eastColumn - westColumn + 1));
  }
};
TileRange TileRangeFor(const TileArea& area, int16_t zoom);

// The quadkey (letters q r t s with letterKey) of a cell; "" below zoom 1.
QString QuadKey(int32_t row, int32_t wrappedColumn, int16_t zoom, bool letterKey);
// A number of a WMS box: at most seven significant digits, "." and no
// exponent, whatever the locale.
QString WmsNumber(float value);

struct WebTile {
  int32_t Row = 0;
  int32_t Column = 0;         // counted from the picture's west edge, unwrapped
  int32_t WrappedColumn = 0;  // within 0 .. 2^z - 1
  float West = 0, LonSpan = 0, South = 0, LatSpan = 0;
  QString Key, FileName, Request;
};

// The cell (row, column) at zoom z for a kind. archiveFileExists answers
// whether a file exists in the local tile archive (kinds 1 to 3 with an
// archive folder); an empty key leaves the file name and request empty.
WebTile ComputeWebTile(int16_t kind, int16_t zoom, int32_t row, int32_t column, const TileServersConfig& servers,
                       const std::function<bool(const QString&)>& archiveFileExists = {});

}  // namespace imagery
