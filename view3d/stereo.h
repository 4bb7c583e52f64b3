#pragma once
// Red/cyan stereo pictures of the whole map. (The stereo cursor over them
// is the picture windows': pictures/stereocursor.h.)
#include <QString>

#include "core/jobsink.h"
#include "core/pixelarray.h"
#include "pictures/picture.h"
#include "pictures/stereocursor.h"
#include "pictures/pictureset.h"
#include "terrain/terrainstate.h"

namespace view3d {

// "Stereo - " and the picture kind's name.
QString StereoPictureSource();

// The parallax ratio of the stereo picture: 10 / max(1, |maxx - minx|).
float AnaglyphRatio(const terrain::MapRecord& map);

// Draws the stereo picture of the current map from the set's current
// picture into a new picture of the set (NewViewPicture) with the
// map picture's corners and size (job 12 on the sink); the new picture
// becomes the current one. Without a 2-D map picture (and when the user
// declines to draw one) nothing happens; a stop leaves the new picture
// uncommitted. Pixels for the stereo picture that cannot be had leave it
// blank and uncommitted too, the job ended as a stop and the failure then
// on the status line.
void DrawAnaglyph(core::JobSink& sink, pictures::PictureSet& set = pictures::Pictures());

// The pixels of a stereo picture's second view (the stereo picture's own,
// a stereo unit view's second eye): false, the array untouched, when they
// cannot be had.
bool AllocateStereoPixels(core::PixelArray& pixels, int32_t width, int32_t height);

// How AllocateStereoPixels has them (tests stand in for memory that runs
// out); null puts back the pixel array's own allocation.
using StereoPixelsAllocator = bool (*)(core::PixelArray& pixels, int32_t width, int32_t height);
void SetStereoPixelsAllocatorForTests(StereoPixelsAllocator allocate);

}  // namespace view3d
