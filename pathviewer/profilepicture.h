#pragma once
// The path viewer's profile picture, drawn whole on a canvas: sky, curvature
// band and ground slice by slice, land-cover bars, the elevation scale, the
// ray with its Fresnel and clearance-zone lines, the masts and the distance
// band. The labels are controls over the picture, not part of it: the
// drawing gives their texts and the window places them.
#include <QString>

#include <array>

#include "core/canvas.h"
#include "pathviewer/viewerstate.h"

namespace pathviewer {

struct ProfileLabels {
  bool SitesShown = false;
  std::array<QString, 3> SiteText;     // [1] left, [2] right
  bool PropagationShown = false;
  QString PropagationText;
};

// Colour of a land-cover class.
int32_t LandCoverColor(int32_t landCoverClass);

// Draws the profile; drawing receives the geometry the cursor reads. False
// when the drawing stopped before its end (fewer than three points, empty
// axes): the cursor is then not placed. The picture is cleared in every case.
bool DrawPathProfile(core::Canvas& canvas, const ViewerProfileRecord& profile, const ViewOptions& options,
                     const ViewerColorSlots& colors, ProfileDrawingRecord& drawing, ProfileLabels& labels);

}  // namespace pathviewer
