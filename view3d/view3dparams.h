#pragma once
// The 3-D view: the program-wide view record with its ranges and defaults,
// the projection terms derived from it, the projection of a grid point to
// picture pixels, and the projection of a geographic point into a 3-D picture
// from the view stored on that picture.
//
// Grid coordinates: x counts columns from the west edge, y rows from the
// south edge, in grid cells (not necessarily whole). Pixels: y downward.
#include <cstdint>

#include "pictures/picture.h"

namespace view3d {

// The view record, fields in their stored order.
struct View3DRecord {
  float amplx = 1;    // height exaggeration, 0.001..10
  float phi = 40;     // angle of the line of sight from the downward vertical, degrees, 0..89
  float theta = 10;   // azimuth of the view, degrees clockwise from north, 0..359
  float disto = 850;  // eye distance in grid cells, 200..3000
  float aper = 1;     // perspective factor, 1..5 (larger: flatter)
  float size = 10;    // north-south extent of the map in km, 0.1..4000
  float ofx = 0;      // picture pixel of the grid centre
  float ofy = 0;
  int16_t PictureWidth = 0;
  int16_t PictureHeight = 0;
  float hmoy = 0;     // reference elevation, m
};

// What a projection needs, computed once per view (single precision).
struct ProjectionTerms {
  float st = 0, ct = 1, sp = 0, cp = 1;           // sines and cosines of theta and phi
  float stcp = 0, mctcp = 0, msp = 0, stsp = 0, mctsp = 0, cp2 = 1;  // sθcφ, −cθcφ, −sφ, sθsφ, −cθsφ, cφ
  int32_t cx = 0, cy = 0;                         // grid centre, halves to even
  float q = 0;                                    // grid cells per metre of elevation
  float f = 1000, E = 850;                        // focal length, eye offset
  float h0 = 0;                                   // reference elevation
  float ofx = 0, ofy = 0;                         // picture centre
};

struct View3DStateRecord {
  View3DRecord View3DParams;
  ProjectionTerms Terms;
};
View3DStateRecord& View3DState();

// Defaults (clamp false: every field but hmoy; the picture size is the
// default grid size given) or clamps (aper, amplx, disto, phi, theta, size
// into their ranges), then the projection terms for a grid whose last column
// and row indices are ub1 and ub2.
void SetView3DParams(View3DRecord& view, ProjectionTerms& terms, bool clamp, int32_t ub1, int32_t ub2,
                     int32_t defaultWidth, int32_t defaultHeight);
// The same on the program-wide record with the current elevation grid and
// the main window's default grid size.
void SetView3DParams(bool clamp);

// The pixel of the grid point (x, y) at an elevation in metres; false (pixel
// untouched) when it lies at or behind the eye plane (depth not above 1).
bool ProjectPoint3D(const ProjectionTerms& terms, float x, float y, float elevation, int32_t& px, int32_t& py);

// The pixel of a geographic point at an elevation in a 3-D picture, from the
// view stored on the picture, in local terms: the program-wide view is left
// as it is. False for another kind of picture, a stored view that cannot
// project (non-finite values, w3 or h3 0, lon1 = lon2, lat1 = lat4), a point
// outside the picture's map rectangle (its edges belong to it) or behind the eye.
bool LoadView3DParams(const pictures::PictureRecord& picture, float longitude, float latitude, float elevation,
                      float& x, float& y);

}  // namespace view3d
