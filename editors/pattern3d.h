#pragma once
// The antenna pattern viewer's three-dimensional view: a parallel projection
// of the surface whose distance from the centre follows the gain in each
// direction, as filled quadrilaterals painted far side first and shaded
// brighter toward the viewer, seen from above (north up) or from the side
// (zenith up).
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace editors {

struct PixelPoint {
  int32_t x = 0, y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// Azimuth and elevation (degrees) and radius (outer ring 1) to a pixel of a
// square picture W pixels wide; returns the height toward the viewer in
// pixels (positive above the horizontal plane).
float ProjectAntennaPattern3D(float azimuth, float elevation, float radius, float width, PixelPoint& point);

// A direction of the top view turned into the side view's frame: the
// picture's up is the zenith, its right azimuth 0, into the picture 90.
void RotateAzEl(float azimuth, float elevation, float& azimuthOut, float& elevationOut);

// Where the side view places the antenna: toward the target less the
// pointing (within -180..180) when the request has a target bearing, else
// the pointing azimuth.
double SideViewAzimuth(double mode, double pointingAzimuth);

// Shade 0..255 of a height z on a picture W wide: brightest nearest the viewer.
int32_t PatternShade(float z, float width);
// The plot colour (red in the low byte) scaled by a shade.
uint32_t PatternFillColor(uint32_t plotColor, int32_t shade);

struct PatternQuad {
  std::array<PixelPoint, 4> corners;  // (k-1, i), (k-1, i-1), (k, i-1), (k, i)
  uint32_t color = 0;                 // red in the low byte
};

// The mesh in painting order: rows of elevation -89..90 of 360 quadrilaterals
// each. gain(azimuth, elevation) is the pattern value in dB toward a mesh
// direction (already turned for the side view by the caller's choice);
// GridAfter is the number of quadrilaterals painted before the horizontal
// grid and labels (the rows up to elevation 0).
struct PatternMesh {
  std::vector<PatternQuad> Quads;
  size_t GridAfter = 0;
};
struct PatternMeshInputs {
  float Width = 0;        // picture width in pixels
  float Gain = 0;         // G, dBi
  float Span = 20;        // S, dB
  uint32_t PlotColor = 0;
};
PatternMesh BuildPatternMesh(const PatternMeshInputs& in, const std::function<double(int32_t, int32_t)>& gain);

}  // namespace editors
