#pragma once
// Georeferencing a picture by hand: the frame of a north-up picture from its
// centre and size, the test that a frame is usable, and the name of the
// calibration file kept beside the picture.
#include <QString>

#include <cstdint>

#include "geodesy/transforms.h"

namespace geodesy {

// The frame that OK of the centre-and-size page gives: a north-up rectangle
// of size km north-south around the centre, as wide as the picture's aspect
// asks at the centre latitude. False (frame untouched) when the latitude span
// is below 0.0001 degrees or the picture is one pixel high.
bool CentreSizeFrame(float centreLongitude, float centreLatitude, double sizeKm, int32_t width,
                     int32_t height, PictureFrame& frame);

// Whether a frame can georeference a picture: finite corners enclosing a
// non-zero area.
bool IsUsableFrame(const PictureFrame& frame);

// Corners typed or read for a picture across 180 degrees: a corner more
// than 180 degrees from corner 1 lies across 180 from it and is taken a turn
// nearer, so the frame's longitudes run on across 180 as a map's do, whether
// the scan lies north up or turned (the whole frame a turn back when its
// middle then lies past 180, as a map's centre lies within 180). Corners
// that already run clockwise on the map as given (a frame wider than 180
// degrees, as a world map from -180 to 180) are left as they are.
void JoinCornersAcross180(PictureFrame& frame);

// The north-up test of a frame: top and bottom corners at the same latitude
// and left and right corners at the same longitude, within the larger of
// 0.00002 degrees and 1/200 of the frame's latitude extent.
bool IsNorthUpRectangle(const PictureFrame& frame);

// The north-south size in km of a frame (lat1 - lat4 on the program's sphere).
double FrameSizeKm(const PictureFrame& frame);

// The calibration file's default name: the picture's name less its
// extension (the last three characters after a ".", otherwise the last
// four), followed by "dat".
QString CalibrationFileName(const QString& pictureFile);

}  // namespace geodesy
