#pragma once
// Red/cyan stereo pictures of the whole map. (The stereo cursor over them
// is the picture windows': pictures/stereocursor.h.)
#include <QString>

#include "core/jobsink.h"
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
// uncommitted.
void DrawAnaglyph(core::JobSink& sink, pictures::PictureSet& set = pictures::Pictures());

}  // namespace view3d
