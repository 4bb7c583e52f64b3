#pragma once
// A picture of the set as the custom georeference window edits it: its
// frame, source and file name, and the saving of its description file. It
// holds the picture while the window is open; a picture closed meanwhile
// reads as none and takes no change.
#include <memory>

#include "terrain/picturegeoreference.h"

namespace pictures {

class Picture;
class PictureSet;

std::unique_ptr<terrain::PictureGeoreference> GeoreferenceOf(Picture& picture, PictureSet& set);

}  // namespace pictures
