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

// A picture as 32-bit pixels in the program's pixel-array layout: blue in
// byte 0, green in byte 1, red in byte 2, byte 3 zero; width x height
// elements, rows without gaps. Which row comes first is said per entry.
struct ZvPixels {
  uint32_t* pixels;
  int32_t width;
  int32_t height;
};
static_assert(offsetof(ZvPixels, pixels) == 0 && offsetof(ZvPixels, width) == sizeof(void*) &&
                  offsetof(ZvPixels, height) == sizeof(void*) + 4,
              "pixel array layout");

// The largest picture side the 3-D entries accept, either way.
constexpr int32_t kZvMaxPictureSide = 12000;

// Renders the terrain as seen from an eye toward a target into destination
// (first row at the top), coloured from source (the map picture of the same
// area, first row at the bottom, like the grid). Positions are pixels of the
// source picture (x from its left edge, y from its top edge); heights are
// altitudes in m. The camera is a pinhole: its horizontal angle of view is
// viewAngle radians across the destination's width, square pixels, the
// target on the centre column and on the row targetRow x height (0.5: the
// centre). Each destination column is one ray over the grid, marched from
// the eye outward with a slowly growing step and a running horizon, so
// nearer ground hides what lies behind it: ground whose blocks' highest
// posts cannot show is passed over, and where the ground between two steps
// could rise more than three rows above what is drawn the ray is sampled at
// every grid line it crosses there, so no ridge is stepped over; an eye
// beyond the map's edge sees the map where its rays enter it. The grid's
// cells are taken as
// square, sizeKm * 1000 / lastY metres on a side.
// Colours are 0x00BBGGRR values: colour1 is the sky above the eye's horizon,
// colour2 the ground seen beyond the edge of the map; colour3 0 draws the
// terrain in the source's colours, any other colour draws each source pixel's
// brightness into colour3's channels (one eye of a red/cyan pair).
// Progress: the count of columns done, after every column; a report answered
// with 0 or less stops the drawing. drawpic3D reports to the registered
// callback; drawpic3Dp to the callback it is given (null: none), so workers can
// render side by side. Neither keeps any state between calls.
// Returns the destination row on which the ground under the target is seen
// (where the caller starts the target's mast line), or -1 when nothing was
// drawn: a null or empty array, a side above kZvMaxPictureSide, a grid of
// fewer than 2 x 2 cells, a value that is not finite, the eye on the target,
// or a stop.
ZVWDLX32_API int32_t drawpic3D(const ZvGrid* grid, const ZvPixels* source, ZvPixels* destination, float sizeKm,
                               float viewAngle, float targetRow, float eyeX, float eyeY, float eyeHeight,
                               float targetX, float targetY, float targetHeight, int32_t colour1,
                               int32_t colour2, int32_t colour3);
ZVWDLX32_API int32_t drawpic3Dp(const ZvGrid* grid, const ZvPixels* source, ZvPixels* destination, float sizeKm,
                                float viewAngle, float targetRow, float eyeX, float eyeY, float eyeHeight,
                                float targetX, float targetY, float targetHeight, int32_t colour1,
                                int32_t colour2, int32_t colour3, ZvProgressCallback progress);

// Draws a red/cyan stereo picture of the whole map into target, from source
// (the map picture, first row at the top, of the target's size). Each source
// pixel's brightness goes into the red channel shifted right and into the
// green and blue channels shifted left; the two copies lie p = (h - base) x
// ratio pixels apart (h the grid's height under the pixel, rounded to whole
// pixels, halves to even; the red copy (p + 1) / 2 right, the cyan copy p / 2
// left, both rounded down), so higher ground looks nearer through red/cyan
// glasses and ground at base is not shifted. Where several pixels land on one
// place the higher ground wins; a place no pixel reaches takes its left
// neighbour's value. The two copies are ORed into target.
// Progress: grid rows done, to the registered callback every row; a report
// answered with 0 or less stops, leaving the rows drawn so far.
// Returns 1 when drawn to the end, 0 otherwise (bad arguments as for
// drawpic3D, unequal sizes, a stop).
ZVWDLX32_API int32_t top3d(const ZvGrid* grid, const ZvPixels* source, ZvPixels* target, float ratio, float base);

// Draws tile `tile` (0-based) of the ADRG image file imagePath (8-bit path
// text of the file system) into the buffer (first row at the top) with its
// top-left corner at buffer pixel (x0, y0), 0-based, negative allowed:
// buffer pixel (x0 + i, y0 + j)
// takes tile pixel (floor(i * sx), floor(j * sy)) while both are below 128;
// sx and sy are image pixels per buffer pixel. No other buffer pixel is
// touched. Returns 0 when drawn; 1 when the file, its image field or the tile
// cannot be read (a tile beyond the image, bad arguments), the buffer then
// untouched.
ZVWDLX32_API int32_t getadrg(const char* imagePath, ZvPixels* buffer, int16_t tile, int16_t x0, int16_t y0, float sy,
                             float sx);
