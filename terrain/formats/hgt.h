#pragma once
// SRTM ".hgt" tiles: N x N big-endian two's complement 16-bit samples (void
// -32768), rows from the north edge, each row from west to east, both edges
// included. N is 1201 (1200 intervals) or 3601 (3600). A whole tile covers one
// degree and is named by its south-west corner (N45W075.hgt); third- and
// ninth-degree sub-tiles of the same layout add P or T and their part counted
// from the south, then from the west (N45W075P31.hgt, N45W075T19.hgt). A tile
// lies directly in the tile folder or in a sub-folder named by the first three
// characters of its name (N45).
#include <QString>

#include <cstdint>

namespace terrain::hgt {

inline constexpr char kExtension[] = ".hgt";
// Intervals a side of a 1201-sample tile: the unit in which the extraction
// measures its steps.
constexpr int32_t kBaseIntervals = 1200;

// The tile name of a whole-degree south-west corner, e.g. N45W075.
QString TileName(int32_t latitude, int32_t longitude);
// The sub-folder that may hold a tile: the first three characters of its name.
QString SortedFolder(const QString& tileName);
// "N45W075.hgt"
QString WholeFileName(const QString& tileName);
// A sub-tile's file: parts 3 (P) or 9 (T), row counted from the south and
// column from the west, both from 1.
QString SubTileFileName(const QString& tileName, int parts, int row, int column);
// True for the whole tile's file or one of its sub-tiles' (any case).
bool IsFileOfTile(const QString& tileName, const QString& fileName);

// Two size rules, each the one its reader has always applied:
// - the extraction classes a file by its length (up to 3,000,000 bytes 1201
//   samples a side, above 3601) and reads it only when it holds every sample
//   of its class;
// - the point reader reads a file whose length lies in the band around one
//   class (2,500,000 to 3,000,000 or 25,000,000 to 30,000,000 bytes, both
//   exclusive) and refuses any other.
constexpr int64_t kSmallClassLimit = 3000000;
constexpr int32_t SamplesPerSide(int64_t length) { return length <= kSmallClassLimit ? 1201 : 3601; }
constexpr bool HoldsEverySample(int64_t length, int32_t samplesPerSide) {
  return length >= int64_t(samplesPerSide) * samplesPerSide * 2;
}
// Intervals a side (1200 or 3600) by the point reader's rule; 0 when refused.
constexpr int32_t PointReaderIntervals(int64_t length) {
  if (length > 2500000 && length < kSmallClassLimit) return 1200;
  if (length > 25000000 && length < 30000000) return 3600;
  return 0;
}

constexpr int64_t RowBytes(int32_t samplesPerSide) { return int64_t(samplesPerSide) * 2; }
inline int16_t Sample(const unsigned char* p) { return int16_t(p[0] << 8 | p[1]); }
inline int16_t Sample(const char* p) { return Sample(reinterpret_cast<const unsigned char*>(p)); }

}  // namespace terrain::hgt
