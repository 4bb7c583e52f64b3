#pragma once
// The C interface of the maker's library zvwdlx32. The programs load the
// library at run time by name and look these entry points up; records cross
// the boundary in the fixed, packed layouts declared here. Arguments go by
// pointer where the caller passes them by reference.
#include <cstdint>

#if defined(ZVWDLX32_BUILD) || defined(__GNUC__)
#define ZVWDLX32_API extern "C" __attribute__((visibility("default")))
#else
#define ZVWDLX32_API extern "C"
#endif

// The library version that callers check at start-up.
constexpr int32_t kZvwdlx32Version = 37;

// Progress callback handed to the library: called with a running count during
// long operations; the operation stops when it returns 0 (or less).
using ZvProgressCallback = int32_t (*)(int32_t count);

// The map description in the library's layout: the members of the map record
// in the order of the map file, packed without gaps.
#pragma pack(push, 1)
struct ZvMapRecord {
  float CentreLongitude;
  float CentreLatitude;
  float SizeKm;
  int16_t Mapmode;
  float con;
  float bri;
  float minx;
  float maxx;
  float light;
  uint8_t c1;
  uint8_t adjust;
  float hmin;
  float hmax;
  float hmoy;
  uint8_t Reserved1;
  char Reserved2;
};
#pragma pack(pop)
static_assert(sizeof(ZvMapRecord) == 50, "map record layout");

// The elevation grid as the program holds it: 16-bit metres, x from the west
// edge varying fastest, y from the south edge; lastX and lastY are the upper
// bounds of the two indexes (the grid has lastX + 1 columns).
struct ZvGrid {
  int16_t* cells;
  int32_t lastX;
  int32_t lastY;
};

// Given 0: returns the library version. Given anything else: the address of
// the progress callback (a ZvProgressCallback) to use from now on; returns 1.
ZVWDLX32_API int32_t callback(intptr_t arg);

// Sets hmin, hmax and hmoy of the record from the grid, leaving out cells that
// hold the no-data height. hmin and hmax are lowered and raised from the values
// the caller preset; hmoy is the mean of the cells taken.
ZVWDLX32_API void getmapstat(ZvMapRecord* map, const ZvGrid* grid, int16_t noData);

// The progress callback registered last (null when none). Used inside the library.
ZVWDLX32_API ZvProgressCallback ZvCurrentProgressCallback();
