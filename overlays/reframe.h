#pragma once
// Rotation and scaling, rectification and correction: each computes a new
// picture's frame and size from the active picture's, then a new picture
// window is made with it and the source merged into it through both frames
// (the merge does the resampling). The frames are pure functions, tested
// without windows.
#include <QString>

#include <cstdint>

#include "geodesy/transforms.h"

namespace overlays {

// The source frame as the rotation turns it: a plain image (type 0) counts
// as type 2, and a frame whose four longitudes are 0 gets the unit frame
// (lon2, lon3, lat1, lat2 := 1, type 2). False for other types than 1 and 2.
bool RotationSourceFrame(geodesy::PictureFrame& frame);

// The picture turned clockwise by `angle` degrees about its centre and
// resized by `factor`: the bounding size times the factor, the corners those
// of the turned box through the source's corner pixels on the ground (the
// factor does not enter them), type 2.
geodesy::PictureFrame RotatedFrame(const geodesy::PictureFrame& source, float angle, float factor);

// The latitude/longitude picture (type 1 or 2) as a trapezoid whose edge
// nearer the pole is widened; false when the source has no geography, another
// type, or spans more than 180 degrees of longitude (or none).
bool RectifiedFrame(const geodesy::PictureFrame& source, geodesy::PictureFrame& out);

// The quadrilateral picture (type 2) as a north-up rectangle (type 1) over the
// corners' bounding box, sized to the ground aspect and at least as large as
// the source; false as for the rectification, or for another type than 2.
bool CorrectedFrame(const geodesy::PictureFrame& source, geodesy::PictureFrame& out);

// The corrected picture's description: the source's followed by the mark.
QString CorrectedDescription(const QString& source);

// True when a new picture of the frame's size can be made (1..12000 pixels
// each way); otherwise says so, naming the size.
bool NewPictureSizeFits(const geodesy::PictureFrame& frame);

// The commands on the main window's active picture window; nothing for any
// other window, type or frame as above.
void RotatePicture(float angle, double factor);
void RectifyPicture();
void CorrectPicture();

}  // namespace overlays
