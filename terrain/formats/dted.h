#pragma once
// DTED cells (levels 0, 1 and 2): one file per whole-degree cell, named by
// its south-west corner: a longitude folder (E012, W003) holding N45.dt0,
// .dt1 or .dt2. A file is the 80-byte user header (UHL), the 648-byte data
// set identification and the 2700-byte accuracy record, then one data record
// per longitude line from west to east: an 8-byte record header, the line's
// samples from south to north as big-endian sign-magnitude 16-bit metres, and
// a 4-byte checksum. Latitude lines: 120 a degree at level 0, times 10 at
// level 1 and 30 at level 2; longitude lines thin out with latitude zones.
//
// The layout part is standard C++ only, so the maker's library reads cells
// with the same facts; the names use Qt.
#include <cstdint>

class QString;

namespace terrain::dted {

constexpr int32_t kHeaderBytes = 3428;  // UHL 80 + DSI 648 + ACC 2700
constexpr int32_t kRecordHeaderBytes = 8;
constexpr int32_t kChecksumBytes = 4;
// User header: number of longitude lines at 47 and of latitude points at 51,
// four digits each; latitude of origin DDDMMSSH at 12.
constexpr int32_t kUhlLongitudeLines = 47, kUhlLatitudePoints = 51, kUhlLatitudeOrigin = 12;

// Bytes of one data record of a cell with `latitudePoints` points a line.
constexpr int64_t RecordBytes(int64_t latitudePoints) {
  return kRecordHeaderBytes + 2 * latitudePoints + kChecksumBytes;
}

// Level-0 longitude intervals a degree in the latitude zone of a cell whose
// south edge lies `absLatitude` whole degrees from the equator.
constexpr int32_t Level0LongitudeIntervals(int32_t absLatitude) {
  if (absLatitude < 50) return 120;
  if (absLatitude < 70) return 60;
  if (absLatitude < 75) return 40;
  if (absLatitude < 80) return 30;
  return 20;
}
constexpr int32_t kLevel0LatitudeIntervals = 120;
// Interval factor of a level: 1, 10 or 30.
constexpr int32_t LevelFactor(int32_t level) { return level == 0 ? 1 : (level == 1 ? 10 : 30); }

constexpr int32_t LongitudeIntervals(int32_t absLatitude, int32_t level) {
  return Level0LongitudeIntervals(absLatitude) * LevelFactor(level);
}
constexpr int32_t LatitudeIntervals(int32_t level) { return kLevel0LatitudeIntervals * LevelFactor(level); }

// The interval factor (1, 10, 30) a point reader takes from a file's length
// alone; 0 when the length fits no level.
constexpr int32_t LevelFactorOfLength(int64_t length) {
  if (length > 6000 && length < 40000) return 1;
  if (length > 600000 && length < 4000000) return 10;
  if (length > 6000000 && length < 40000000) return 30;
  return 0;
}

// Bytes of a complete cell of a level in the latitude zone of `absLatitude`.
constexpr int64_t CellBytes(int32_t absLatitude, int32_t level) {
  return kHeaderBytes + RecordBytes(LatitudeIntervals(level) + 1) * (int64_t(LongitudeIntervals(absLatitude, level)) + 1);
}

// The interval factor of a cell whose south edge lies `absLatitude` whole
// degrees from the equator: by the length windows above, else by the length
// of a complete cell of that zone. Beyond 80 degrees complete cells of levels
// 1 and 2 (488,642 and 4,339,042 bytes) fall below their windows.
constexpr int32_t LevelFactorOfCell(int64_t length, int32_t absLatitude) {
  if (const int32_t m = LevelFactorOfLength(length)) return m;
  for (int32_t level = 0; level <= 2; ++level)
    if (length == CellBytes(absLatitude, level)) return LevelFactor(level);
  return 0;
}

// A sample: the top bit is the sign, the other 15 bits the magnitude.
inline int16_t Sample(const unsigned char* p) {
  const int v = (p[0] & 0x7F) << 8 | p[1];
  return int16_t((p[0] & 0x80) ? -v : v);
}
inline int16_t Sample(const char* p) { return Sample(reinterpret_cast<const unsigned char*>(p)); }

// The longitude folder of a cell, e.g. W003, E012.
QString LongitudeFolder(int32_t longitude);
// The file name of a cell without extension, e.g. N45, S01.
QString LatitudeName(int32_t latitude);
// The file name of a cell at a level, e.g. N45.dt1 (names are matched
// without regard to case).
QString FileName(int32_t latitude, int32_t level);

}  // namespace terrain::dted
