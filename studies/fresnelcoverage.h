#pragma once
// The Fresnel-zone coverage: for every picture pixel that a radial from the
// centre unit reaches inside the range window, the straight ray from the
// centre's antenna to a mobile antenna standing on that pixel, its worst
// clearance over the bare ground between them in radii of the first Fresnel
// zone (r1 = 17.3 sqrt(d1 d2 / (f D)) m, km and GHz), corrected for the
// Earth's bulge with the effective radius factor k from the net's surface
// refractivity; the pixel is coloured when that worst clearance lies inside
// the window. The radials run to every pixel of a ring one pixel inside the
// picture's border, side by side, and the picture shows each side when done.
//
// Which radial classifies a pixel is pure geometry (the first that reaches it
// inside the range window), so the claims are settled first in one cheap
// ordered pass; workers then walk each claimed pixel's clearance once
// (core::OrderedPipeline), and the window thread merges the radials in order.
// Any number of threads gives the same pixels (core::StudyThreads()).
#include <array>
#include <cstdint>
#include <vector>

#include "core/jobsink.h"
#include "core/pixelarray.h"
#include "geodesy/transforms.h"
#include "pictures/pictureset.h"
#include "studies/studytarget.h"
#include "terrain/terrainstate.h"

namespace studies {

struct FresnelRequest {
  float longitude = 0, latitude = 0;  // the centre unit
  float groundElevation = 0;          // its UnitRecord.Elevation, m
  float centreAntennaHeight = 30;     // in the net, m
  float mobileAntennaHeight = 2;      // in the net, m
  float minFrequencyMHz = 450, maxFrequencyMHz = 450;
  float refractivity = 301;           // Ns, N-units
  float fresnelMin = 0.55f, fresnelMax = 1.05f;
  float azimuthMin = 0, azimuthMax = 360;  // max < min runs through north; equal: nothing
  float minRangeKm = 0.001f, maxRangeKm = 50;
  int32_t color = 0x00FFFF;           // 0x00BBGGRR
  bool uniform = false;               // the colour replaces the pixel (else ANDed into it)
  float altitudeThreshold = 0;        // fix_elev_thr.dat: a height at or above it (> 0) is an altitude
};

// The ends of a run: the centre unit tx (its place and ground), both
// antenna heights in net n and the net's band and surface refractivity; the
// rest of the request is left as it is. False (nothing to do) without the
// net, with equal or missing units.
bool SetFresnelEnds(int16_t tx, int16_t rx, int16_t n, FresnelRequest& request);

// Values only a network file brings: ranges or azimuths that are not numbers,
// a maximum range of 0 or less, a band whose mean is not above 0.
bool IsDrawableFresnelRequest(const FresnelRequest& request);

// The effective Earth radius factor 1 / (1 - 0.04665 e^(Ns / 179.3)) and the
// bulge 1 / (12.75 k) in m per km^2.
float EarthRadiusFactor(float refractivity);

// One radial toward an edge pixel of the ring.
struct FresnelRadial {
  int32_t side = 0;               // 1..4
  float sx = 0, sy = 0;           // step, pixels
  int32_t last = 0;               // last sample
  uint32_t claimFirst = 0, claimCount = 0;  // its claims in the plan
};
// A pixel a radial classifies: at sample a, picture pixel (x, y).
struct FresnelClaim {
  int32_t sample = 0;
  uint16_t x = 0, y = 0;
};

struct FresnelPlan {
  double cx = 0, cy = 0;
  int32_t U1 = 0, U2 = 0;
  int32_t width = 0, height = 0;  // the pixels classified: picture and grid both
  float q = 0;                    // km per pixel
  float bulge = 0;                // m per km^2
  float f = 0;                    // GHz
  float Htx = 0, hrx = 0;
  bool hrxIsAltitude = false;  // hrx is the mobile antenna's altitude, not its height over the ground
  float fresnelMin = 0, fresnelMax = 0;
  uint32_t pixelColor = 0;        // as a pixel-array element (0x00RRGGBB)
  bool uniform = false;
  std::vector<float> distance;    // D after a samples, summed step by step
  std::vector<FresnelRadial> radials;  // in ring order
  std::vector<FresnelClaim> claims;
  std::array<int32_t, 5> sideEnd{};    // radials of sides 1..k end before sideEnd[k]
  const terrain::ElevationGrid* grid = nullptr;
  int16_t noData = 0;
};

// The plan for a picture of that frame and pixel size: the centre's pixel,
// the radials inside the azimuth window and every pixel's claim. False when
// the centre lies outside the picture or there is no grid.
bool MakeFresnelPlan(const FresnelRequest& request, const geodesy::PictureFrame& frame, int32_t pictureWidth,
                     int32_t pictureHeight, const terrain::TerrainStateRecord& terrain, FresnelPlan& plan);

// The verdicts of one radial's claims, in claim order: 1 coloured, 2 not.
struct FresnelRadialResult {
  std::vector<uint8_t> verdict;
  std::vector<float> profile;  // the ground at samples 0..last claimed
  int64_t ratios = 0;
};
// Walks radial r's claims. Touches nothing but its arguments.
void ComputeFresnelRadial(const FresnelPlan& plan, int32_t r, FresnelRadialResult& out);

// The worst clearance ratio at sample a of a profile (10^19 without an
// intermediate sample); stops early once it lies below `stopBelow`.
double WorstFresnelRatio(const FresnelPlan& plan, const float* profile, int32_t a, double stopBelow, int64_t* ratios);

struct FresnelRunResult {
  bool finished = false;
  bool noImage = false;  // the committed image could not be had
  int32_t sidesWritten = 0;
  int64_t coloured = 0, classified = 0, ratios = 0;
};

// Classifies and colours on the target (its committed image first), writing
// each side; progress and Stop after every radial. A Stop drops the current
// side. The caller has begun the job and ends it.
FresnelRunResult RunFresnelCoverage(const FresnelPlan& plan, StudyTarget& target, core::JobSink& sink);

// The study on a picture of a set as a job of its own (kind 11), planned
// over the picture's frame and the terrain; the progress full at its end.
// Nothing is asked: the keep question is the caller's. Not finished, and no
// job, when the request cannot be drawn or the centre lies outside the
// picture (FresnelCoverageApplies).
FresnelRunResult RunFresnelCoverage(const FresnelRequest& request, pictures::Picture& picture, core::JobSink& sink,
                                    pictures::PictureSet& set = pictures::Pictures());

// Whether the request can be drawn on the picture: drawable, the centre on
// it, a grid. The dialog asks before anything else happens.
bool FresnelCoverageApplies(const FresnelRequest& request, const pictures::Picture& picture);

}  // namespace studies
