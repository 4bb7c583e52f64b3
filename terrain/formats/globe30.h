#pragma once
// The global 30-arc-second data set: sixteen tiles lettered A to P, four
// bands of latitude (90 N to 50 N, 50 N to the equator, to 50 S, to 90 S) by
// four 90-degree columns from 180 W, letter = 'A' + 4 * band + column. Each
// tile is a headerless raster of little-endian 16-bit metres, 10800 samples a
// row (120 a degree, at cell centres), rows from the north: 4800 rows in the
// polar bands, 6000 in the others, told apart by the file's length. A tile's
// file is the first file of the folder whose name begins with its letter (in
// either case) and has no extension.
#include <QChar>
#include <QString>

#include <cmath>
#include <cstdint>

namespace terrain::globe30 {

constexpr int32_t kSamplesPerDegree = 120;
constexpr int32_t kColumns = 10800;
constexpr int32_t kBands = 4;
constexpr int32_t kTileDegrees = 90;
constexpr int64_t kSmallestTile = 100000000;    // shorter files are not read
constexpr int64_t kShortTileLimit = 110000000;  // up to this: 4800 rows, above: 6000

// The band holding a latitude, 0 from the north (0 above 90 N as well).
inline int32_t BandAt(double latitude) { return std::max(0, int32_t(std::floor((100.0 - latitude) / 50))); }
// The top of a band: 90, 50, 0, -50.
constexpr int32_t BandTop(int32_t band) { return 100 - 50 * band < 90 ? 100 - 50 * band : 90; }
// The tile column (0 at 180 W) holding a longitude; not wrapped.
inline int32_t ColumnAt(double longitude) { return int32_t(std::floor((longitude + 180) / kTileDegrees)); }
// The letter of a band and a column; the column wraps around the earth.
QChar TileLetter(int32_t band, int32_t column);
// Rows of a tile file by its length; 0 when it is too short to be read.
constexpr int32_t RowsOfLength(int64_t length) {
  return length < kSmallestTile ? 0 : (length <= kShortTileLimit ? 4800 : 6000);
}
// Whether a file of that length holds every sample of the rows its length
// gives (a tile cut short does not).
constexpr bool HoldsWholeTile(int64_t length) {
  return RowsOfLength(length) != 0 && length >= int64_t(RowsOfLength(length)) * kColumns * 2;
}
inline int16_t Sample(const unsigned char* p) { return int16_t(p[0] | p[1] << 8); }

// The tile file of a letter in a folder; empty when there is none.
QString FindTile(const QString& folder, QChar letter);

}  // namespace terrain::globe30
