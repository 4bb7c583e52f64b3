#pragma once
// The C interface of the maker's library zvwdlx32. The programs load the
// library at run time by name and look these entry points up; records cross
// the boundary in the fixed, packed layouts declared here. Arguments go by
// pointer where the caller passes them by reference.
#include <cstddef>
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
// in the order of the map file, each on its natural boundary (56 bytes, with
// 2 bytes of padding after Mapmode, after adjust and after Reserved2). The
// library receives it by reference and may change it; callers copy it back.
struct ZvMapRecord {
  float CentreLongitude;  // degrees, east positive
  float CentreLatitude;   // degrees
  float SizeKm;           // north-south extent, km
  int16_t Mapmode;        // drawing mode 0 to 6
  float con;              // contrast, percent
  float bri;              // brightness, percent
  float minx;             // lower end of the colour scale, m
  float maxx;             // upper end of the colour scale, m
  float light;            // light direction, degrees clockwise from north
  uint8_t c1;             // contour bits: 1 every 10 m, 2 100 m, 4 500 m, 8 the given interval
  uint8_t adjust;         // option bits of the last extraction
  float hmin;             // lowest elevation, m
  float hmax;             // highest elevation, m
  float hmoy;             // mean elevation, m
  uint8_t Reserved1;
  char Reserved2;         // one 8-bit character
};
static_assert(sizeof(ZvMapRecord) == 56, "map record layout");
static_assert(offsetof(ZvMapRecord, CentreLongitude) == 0 && offsetof(ZvMapRecord, CentreLatitude) == 4 &&
                  offsetof(ZvMapRecord, SizeKm) == 8 && offsetof(ZvMapRecord, Mapmode) == 12 &&
                  offsetof(ZvMapRecord, con) == 16 && offsetof(ZvMapRecord, bri) == 20 &&
                  offsetof(ZvMapRecord, minx) == 24 && offsetof(ZvMapRecord, maxx) == 28 &&
                  offsetof(ZvMapRecord, light) == 32 && offsetof(ZvMapRecord, c1) == 36 &&
                  offsetof(ZvMapRecord, adjust) == 37 && offsetof(ZvMapRecord, hmin) == 40 &&
                  offsetof(ZvMapRecord, hmax) == 44 && offsetof(ZvMapRecord, hmoy) == 48 &&
                  offsetof(ZvMapRecord, Reserved1) == 52 && offsetof(ZvMapRecord, Reserved2) == 53,
              "map record offsets");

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

// The contour bits of ZvMapRecord.c1.
constexpr uint8_t kZvContour10m = 1;
constexpr uint8_t kZvContour100m = 2;
constexpr uint8_t kZvContour500m = 4;
constexpr uint8_t kZvContourOther = 8;

// Draws the first nx columns and ny rows of the grid as a shaded map into a
// 24-bit BMP file at bitmapPath (8-bit path text of the file system): one
// pixel per cell, the top row being grid row ny - 1 (north). The shading is
// lit from map->light degrees; map->Mapmode chooses the look: 0 grey, 1 a
// colour ramp over fixed heights, 2 that ramp from minx to maxx, 3 X-ray
// (brightness by height, no shade), 4 inverse X-ray, 5 the 12 colours red,
// green, blue at the 11 thresholds (blended when graded is non-zero, flat
// classes otherwise), 6 white. map->c1 adds thin dark contour lines. The
// registered progress callback is called with the number of rows done every
// 8 rows; when it returns 0 or less the call stops. Arguments 4 and 5 are not
// used. Returns 1 when the complete file was written; 0 otherwise, and then no
// file is left at bitmapPath (bad arguments, a grid smaller than nx x ny, a
// stop, no memory, a failed write).
ZVWDLX32_API int32_t fastdraw(ZvMapRecord* map, const ZvGrid* grid, const char* bitmapPath, int32_t unused4,
                              int32_t unused5, int16_t nx, int16_t ny, const int16_t* thresholds,
                              const int16_t* red, const int16_t* green, const int16_t* blue, int16_t graded,
                              float contourInterval);
