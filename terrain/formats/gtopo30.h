#pragma once
// GTOPO30 tiles: headerless rasters of big-endian 16-bit metres, rows from the
// north, 120 samples a degree at cell centres (sample k lies (k + 0.5) / 120
// degrees from the tile's west or north edge); the sea holds -9999. The tiles
// form a fixed grid: 50-degree bands from 90 N, cut into 40-degree tiles of
// 4800 x 6000 samples, except the polar band below 60 S, cut into 60-degree
// tiles of 7200 x 3600. A tile is named by its west edge and its top
// (W020N40, 0 degrees being W000) and lies at <name>/<name>.dem.
//
// The layout part is standard C++ only, so the maker's library reads tiles
// with the same facts; the names use Qt.
#include <cmath>
#include <cstdint>

class QString;

namespace terrain::gtopo30 {

constexpr int32_t kSamplesPerDegree = 120;
constexpr int32_t kColumns = 4800, kRows = 6000;
constexpr int32_t kPolarColumns = 7200, kPolarRows = 3600;
constexpr int32_t kBandDegrees = 50;
constexpr int32_t kTileDegrees = 40, kPolarTileDegrees = 60;

// The top of the band that holds a latitude (90, 40, -10, -60).
inline int32_t BandTopAt(double latitude) {
  return 90 - int32_t(std::floor((90 - latitude) / kBandDegrees)) * kBandDegrees;
}
// The polar band is the one whose top is 60 S (or lower).
constexpr bool IsPolarBand(int32_t top) { return top <= -60; }
constexpr int32_t TileDegrees(int32_t top) { return IsPolarBand(top) ? kPolarTileDegrees : kTileDegrees; }
constexpr int32_t Columns(bool polar) { return polar ? kPolarColumns : kColumns; }
constexpr int32_t Rows(bool polar) { return polar ? kPolarRows : kRows; }
// The west edge of the tile of the band with that top holding a longitude.
inline int32_t TileWestAt(double longitude, int32_t top) {
  const int32_t width = TileDegrees(top);
  return int32_t(std::floor((longitude + 180) / width)) * width - 180;
}

// The point reader reads a tile only when its length lies between 50,000,000
// and 60,000,000 bytes (exclusive) and holds every sample.
constexpr bool PointReaderAccepts(int64_t length, bool polar) {
  return length > 50000000 && length < 60000000 && length >= 2LL * Columns(polar) * Rows(polar);
}

inline int16_t Sample(const unsigned char* p) { return int16_t(p[0] << 8 | p[1]); }
inline int16_t Sample(const char* p) { return Sample(reinterpret_cast<const unsigned char*>(p)); }

// The tile name of a tile's west edge and top, e.g. W020N40, E060S60.
QString TileName(int32_t west, int32_t top);
// The tile's file under a folder with a trailing separator: <name>/<name>.dem.
QString TileFile(const QString& folder, const QString& tileName);

}  // namespace terrain::gtopo30
