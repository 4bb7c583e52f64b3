#pragma once
// The picture window as the land-cover painting sees it: its frame, its
// pixels, the warp, the legend drawing and the keep question.
#include <memory>

#include "terrain/landcover/landcoverpicture.h"

namespace pictures {

class frmPic;

// A host for one picture window; it must not outlive the window.
std::unique_ptr<terrain::LandCoverPictureHost> LandCoverHostFor(frmPic& window);

}  // namespace pictures
