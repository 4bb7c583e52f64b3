#pragma once
// One picture as the logic sees it: the members of a picture window that the
// picture files read and write (frame, description, map and 3-D parameters,
// the committed image and the signal layer). The picture window holds one
// and adds what only a window has.
#include <QString>

#include <cstdint>

#include "geodesy/transforms.h"
#include "pictures/imagelib.h"
#include "pictures/signallayer.h"

namespace pictures {

// The picture kinds are geodesy's, whose frame transforms test them too.
using geodesy::HasGeographicFrame;
using geodesy::PictureType;
using enum geodesy::PictureType;

struct PictureRecord {
  QString Source;    // what the picture shows; saved with it
  QString filename;  // the image file, or the untitled name
  int16_t Pictype = 0;
  // Corners: 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left.
  float lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0, lon3 = 0, lat3 = 0, lon4 = 0, lat4 = 0;
  // View parameters of a 3-D picture.
  float amplx = 0, phi = 0, theta = 0, disto = 0, aper = 0, size = 0, ofx = 0, ofy = 0, w3 = 0, h3 = 0, q3 = 0;
  // Rendering parameters of a map picture.
  int16_t Mapmode = 0;
  uint8_t city = 0;
  float light = 0, bri = 0, con = 0;
  uint8_t c1 = 0, adjust = 0;
  float hmin = 0, hmax = 0, hmoy = 0;  // hmoy is also the last 3-D parameter
  float minx = 0, maxx = 0;
  bool inFocus = false;
  bool PicIsNew = false;  // holds results not saved yet
  QString ObjDrive;       // vector-object folder of a map picture
  bool WithFreeImage = false;
  Dib dib;                // the committed image; null = none
  SignalLayer signal;
};

// The record's georeference with the size of its image: the one conversion
// from a picture to the geodesy's frame.
geodesy::PictureFrame FrameOf(const PictureRecord& record, int32_t width, int32_t height);
// The record takes a frame's type and corners (its size is its image's).
void SetFrameOf(PictureRecord& record, const geodesy::PictureFrame& frame);

}  // namespace pictures
