#pragma once
// The numbers behind the path viewer's picture: which points are drawn, the
// earth bulge, the ray between the antenna tops, the first Fresnel radius,
// the clearance of the ray over the ground top and its least value, the
// vertical range of each vertical scale, the mapping to picture pixels, the
// free-space loss and the steps of both scales. Distances in km, heights in
// m, frequency in GHz, pixels of the picture (y downward).
#include <cstdint>
#include <vector>

#include "pathviewer/viewerstate.h"

namespace pathviewer {

// The constant of the first Fresnel radius: r = sqrt(d1 d2 / (1000 f D)) / c.
constexpr double kFresnelConstant = 0.001827906264230919;

// Point 1, then every following point while the distances rise strictly
// (from 0); the first point that does not rise ends the profile.
int32_t CountDrawnPoints(const ViewerProfileRecord& profile);

// Swaps the two ends of the path: names and antenna heights exchanged, the
// points 1..n reversed (n: point 1 and then every point whose distance is
// above 0) and each distance d made D - d. Frequency and k stay.
void SwapPathEnds(ViewerProfileRecord& profile);

// The geometry stage of a drawing of n (at least 3) points into a picture of
// width x height: fills the drawing record; low and high are the lowest and
// highest elevations to label. False when the axes come out empty or not
// finite (the drawing then stops).
bool ComputeProfileGeometry(const ViewerProfileRecord& profile, const ViewOptions& options, int32_t n,
                            int32_t width, int32_t height, ProfileDrawingRecord& drawing, double& low,
                            double& high);

// y = (top - e) (H - 18) / (top - bottom) + 2: the top at y 2, the bottom at
// H - 16, above the 16 rows of the distance band.
double ElevationToY(const ProfileDrawingRecord& drawing, double elevation);
// x = (d - left) (W - 6) / (right - left) + 2: distance 0 at x 2, the whole
// path at W - 4.
double DistanceToX(const ProfileDrawingRecord& drawing, double distance);

// Free-space loss in dB of D km at f GHz.
double FreeSpaceLossDb(double distanceKm, double frequencyGHz);

// The elevation scale's step: the first of 5000, 2000, ... 2, 1 m that gives
// more than lines steps over the span; 1 m when none does.
double ElevationScaleStep(double span, double lines);
// The elevations labelled with that step from low to high.
std::vector<double> LabelledElevations(double low, double high, double step);

// The distance scale's step for a label covering w km: 0.1 ... 500 km, each
// limit 1.01 times its step; choice 1, 2, 3 fixes 1, 5 or 10 km.
float DistanceScaleStep(double labelKm, int choice);
// The tick distances: the step, twice it, ... not beyond D, summed in single precision.
// At most maxCount of them.
std::vector<float> DistanceTicks(float step, float totalKm, size_t maxCount = 100000);
// The most ticks the distance band draws. A path between two places on the
// earth is at most half its circumference, 20,038 km, so at the finest fixed
// step (1 km) a real path's scale is whole within this; a garbled length
// (a profile of 1e30 km) is marked no further.
constexpr size_t kMostDistanceTicks = 20040;

}  // namespace pathviewer
