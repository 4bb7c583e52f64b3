#pragma once
// The UTM grid of the zone that holds the picture centre: straight lines
// through an affine model of the projection measured at the centre (one
// rotation, an east-west and a north-south scale), then a message with the
// direction of grid north.
#include <QString>

#include <cstdint>

#include "core/jobsink.h"
#include "geodesy/transforms.h"

namespace pictures {
class OverlayWindow;
}

namespace overlays {

// Spacing in metres of a mode: 100, 1000, 10000, or the other spacing
// clamped into 1 .. 1,000,000 (1 when it is not a number).
double UtmSpacing(int16_t mode, float otherSpacing);

// Zone of a longitude: whole part of (longitude + 180) / 6, plus 1.
int UtmZoneOf(double longitude);

// The affine model of the grid over a picture.
struct UtmGridModel {
  double xc = 0, yc = 0;        // picture centre, pixels
  double Ec = 0, Nc = 0;        // its easting and northing, metres
  double ppmE = 0, ppmN = 0;    // pixels per metre east-west, north-south
  double m = 0;                 // grid convergence, radians in [0, 2 pi)
  double theta = 0;             // screen angle of the grid
  float a = 0, b = 0, c = 0, d = 0;
  double R = 0;                 // half the picture diagonal, metres
  double extentDegrees = 0;     // longitude extent of the corners
  int zoneWest = 0, zoneEast = 0;
  // Pixel of a grid point.
  void ToPixel(double E, double N, double& x, double& y) const {
    x = xc + a * (E - Ec) + b * (N - Nc);
    y = yc + c * (E - Ec) + d * (N - Nc);
  }
};

// Measures the model; false for a frame without geography.
bool MeasureUtmGrid(const geodesy::PictureFrame& frame, UtmGridModel& model);

// The closing message: the title, the north direction in degrees and mils,
// the coordinate system's name.
QString UtmNorthMessage(double convergence);

// The drawing tool as a job of the sink (job 1 from the first line; End on
// every path; its messages through the sink).
void DrawUtmGridLines(pictures::OverlayWindow* window, int16_t mode, int32_t color, float otherSpacing,
                      core::JobSink& sink);

}  // namespace overlays
