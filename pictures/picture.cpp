/*
 * Copies a picture's type and four corners between its record and geodesy's frame, member by
 * member.
 */
#include "pictures/picture.h"

namespace pictures {

geodesy::PictureFrame FrameOf(const PictureRecord& r, int32_t width, int32_t height) {
  geodesy::PictureFrame f;
  f.Pictype = r.Pictype;
  f.lon1 = r.lon1, f.lat1 = r.lat1, f.lon2 = r.lon2, f.lat2 = r.lat2;
  f.lon3 = r.lon3, f.lat3 = r.lat3, f.lon4 = r.lon4, f.lat4 = r.lat4;
  f.width = width;
  f.height = height;
  return f;
}

// A size changed in f is dropped; the record's other members keep their values.
void SetFrameOf(PictureRecord& r, const geodesy::PictureFrame& f) {
  r.Pictype = f.Pictype;
  r.lon1 = f.lon1, r.lat1 = f.lat1, r.lon2 = f.lon2, r.lat2 = f.lat2;
  r.lon3 = f.lon3, r.lat3 = f.lat3, r.lon4 = f.lon4, r.lat4 = f.lat4;
}

}  // namespace pictures
