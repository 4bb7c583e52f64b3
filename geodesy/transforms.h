#pragma once
// Conversions between geographic positions (decimal degrees, east and north
// positive), pixels of a georeferenced picture and cells of the map's
// elevation grid; and the corners of the map from its centre and size.
// Pure arithmetic over the frame given: nothing is drawn or reported.
#include <cstdint>
#include <functional>
#include <span>

namespace geodesy {

// The kind of a picture: the values its Pictype member holds. The member
// stays a plain 16-bit number, since a description file may give any value
// and opening a picture passes -1 for an empty map; these are the values the
// program gives it and tests for. The one definition for every subsystem
// (the pictures logic, the studies, the overlays, the imagery, the terrain
// dialogs): it sits with the frame because the frame's transforms and the
// layers below the pictures test it too.
enum PictureType : int16_t {
  kPlainPicture = 0,        // plain image without georeference
  kMapPicture = 1,          // drawn from the elevation grid: a north-up latitude/longitude rectangle
  kQuadPicture = 2,         // georeferenced general quadrilateral (custom, rotated, pasted, chart pictures)
  kPerspectivePicture = 3,  // 3-D perspective view
  kGeneratedView = 4,       // generated view without geography
};

// Only map and quadrilateral pictures have a usable geographic frame.
constexpr bool HasGeographicFrame(int16_t pictype) { return pictype == kMapPicture || pictype == kQuadPicture; }

// The geographic frame of a picture window, copied from its members at the
// time of the call. Corners 1 top-left, 2 top-right, 3 bottom-right,
// 4 bottom-left; longitudes stay continuous across 180 degrees (lon2 may
// exceed 180, lon1 may be below -180). width and height are the picture
// box's size in pixels (pixel (0, 0) is corner 1, (width-1, height-1) corner 3).
struct PictureFrame {
  int16_t Pictype = kPlainPicture;
  float lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0, lon3 = 0, lat3 = 0, lon4 = 0, lat4 = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// A longitude brought to the side of the 180 degree meridian a frame with
// these west and east edges (corners 1 and 2) lies on, as its pixel mapping
// places it: 360 added where the east edge lies above 180, taken off where
// the west edge lies below -180.
double LongitudeOnFrameSide(double longitude, float westEdge, float eastEdge);

// Smallest north-south map size in km.
inline constexpr float kSmallestMapSizeKm = 0.5f;

// The inverse frame mapping: pixel position of (latitude, longitude) in a
// frame given as corner arrays (index 0..3 = corners 1..4, latitudes first).
// Returns -1 when the point lies inside the frame (tolerance 0.0001 of the
// frame on each side), else 0. x and y get the pixel position, rounded half to
// even, also when outside (extrapolated). Pass width and height 0 for the
// inside test alone. A failing step (zero-size frame) returns 0 with x and y
// as they were at that moment (-1, or the unscaled fraction of x).
int16_t InvertCornerMapping(std::span<const float, 4> cornerLat, std::span<const float, 4> cornerLon,
                            int16_t frameType, int32_t width, int32_t height, float latitude,
                            float longitude, float& x, float& y);

// Pixel position of a geographic point in a picture: InvertCornerMapping
// over the picture's frame. Returns -1 when inside the frame.
int16_t ConvertGeoToPixel(const PictureFrame& frame, float longitude, float latitude, float& x, float& y);

// Geographic position of a pixel (bilinear mix of the corners). Returns -1
// when the pixel lies inside the picture; 0 with the outputs unchanged for a
// picture without a frame or only 1 pixel wide or high.
int16_t ConvertPixelToGeo(const PictureFrame& frame, float x, float y, float& longitude, float& latitude);

// Fractional cell position of a point in an elevation grid of nx by ny
// points whose corners (index 0 north-west, 1 north-east, 2 south-east,
// 3 south-west) are given. x counts from the west edge, y from the south
// edge; cell centres lie on the map's edges. With wholeCell non-zero x and y
// are rounded half to even. A step that fails (a zero-size map) leaves its
// output as it was.
void GeoToGridPosition(std::span<const float, 4> cornerLon, std::span<const float, 4> cornerLat,
                       int32_t nx, int32_t ny, float longitude, float latitude, float& x, float& y,
                       int16_t wholeCell);

// Samples the grid at a fractional cell (the terrain model's SampleElevation):
// returns non-zero when the position lies inside the grid.
using ElevationSampler = std::function<int16_t(float x, float y, float& elevation, uint8_t& landCover)>;

// GeoToGridPosition followed by the sampler; -1 when the sampler found the
// position inside the grid, else 0. The terrain model wraps this with its
// own grid, corners and SampleElevation.
int16_t ConvertGeoToGridCell(std::span<const float, 4> cornerLon, std::span<const float, 4> cornerLat,
                             int32_t nx, int32_t ny, float longitude, float latitude, float& x,
                             float& y, float& elevation, int16_t& wholeCell, uint8_t& landCover,
                             const ElevationSampler& sampleElevation);

// Corners of the map from its centre and north-south size for a grid of
// nx by ny points, so that cells are square on the ground at the centre
// latitude. sizeKm below 0.5 is raised to 0.5 in the caller's variable.
// Corner index 0 north-west, 1 north-east, 2 south-east, 3 south-west; the
// longitudes are not wrapped. Without a usable grid (ny < 2, nx < 1) or at a
// centre latitude of +-90 the longitude span is 0.
void ComputeMapCorners(float centreLongitude, float centreLatitude, float& sizeKm, int32_t nx,
                       int32_t ny, std::span<float, 4> cornerLon, std::span<float, 4> cornerLat);

}  // namespace geodesy
