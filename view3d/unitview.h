#pragma once
// Views from one unit toward another, rendered by the maker's library, and
// flights: the eye moved from A toward B in equal steps, each picture a
// numbered frame. This part holds the view options, the arithmetic of a
// flight and the rendering of its pictures; the windows draw and save them.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/pixelarray.h"
#include "zvwdlx32/zvwdlx32.h"

namespace view3d {

// The view options (program-wide, reset with every new network).
struct UnitViewOptionsRecord {
  float StereoEyeDistance = 20;     // m, 0.01 .. 10000
  float FlightFramesPerSecond = 3;  // 0.1 .. 10
  float FlightSpeed = 500;          // m/s, 0.1 .. 100000
};
UnitViewOptionsRecord& UnitViewOptions();
void ResetUnitViewOptions();
// The unit-view windows made in this run.
int32_t& UnitViewCount();
// The link window's last chosen view angle, degrees (0: none chosen yet).
float& LastViewAngle();

// "view" + n + "." + the picture extension, and the window's source text.
QString UnitViewName(int32_t n, const QString& extension);
QString UnitViewSource(const QString& unitA, const QString& unitB);

// A flight's frame count: the path length over the speed times the frame
// rate, halves to even. False when it does not fit 16 bits.
bool FlightFrameCount(double pathLengthM, float speed, float framesPerSecond, int32_t& frames);

// Half the stereo eye base in source-picture pixels.
float StereoEyeOffset(float eyeDistanceM, int32_t lastRow, float sizeKm);

// One render: the eye and target in source-picture pixels and altitudes.
struct UnitViewGeometry {
  float xA = 0, yA = 0, hA = 0;
  float xB = 0, yB = 0, hB = 0;
  float azimuth = 0;     // radians, from +x toward +y in picture pixels
  float eyeOffset = 0;   // stereo: pixels to each side of the eye
  float viewAngle = 0;   // radians
  float sizeKm = 0;
  bool stereo = false;
};

// The eye of every frame of a flight: A, then A plus one step per frame, by
// repeated single-precision additions; `pictures` entries.
struct EyePosition {
  float x, y, h;
};
std::vector<EyePosition> FlightEyes(const UnitViewGeometry& g, int32_t frames, int32_t pictures);

// The library's renderer as the program finds it at run time.
using Drawpic3DEntry = decltype(&drawpic3Dp);

// Renders one picture from the eye into `out` (top-down, of out's size):
// plain, or left eye then right eye ORed into it for a stereo view (scratch
// holds the second eye). Returns the foot row for the target's mast (the
// smaller of the two eyes'), -1 when nothing was drawn or it was stopped.
// progress: null for none; betweenEyes runs between the two eyes of a stereo
// view and stops the view when it answers false.
int32_t RenderUnitView(Drawpic3DEntry drawpic3D, const UnitViewGeometry& g, const EyePosition& eye, const ZvGrid& grid,
                       const ZvPixels& sourceBottomUp, core::PixelArray& out, core::PixelArray& scratch,
                       ZvProgressCallback progress, const std::function<bool()>& betweenEyes = {});

// A flight's pictures, one per eye, rendered by `threads` workers ahead of
// the one handed out (no progress reports) and handed to onFrame on the
// calling thread in order, with their foot rows; onFrame answers false to
// stop. The pictures are the same, byte for byte, for any thread count.
void RenderFlight(Drawpic3DEntry drawpic3D, const UnitViewGeometry& g, const std::vector<EyePosition>& eyes,
                  const ZvGrid& grid, const ZvPixels& sourceBottomUp, int32_t width, int32_t height, int threads,
                  const std::function<bool(int32_t index, const core::PixelArray& picture, int32_t footRow)>& onFrame);

}  // namespace view3d
