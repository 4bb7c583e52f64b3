#pragma once
// The perspective picture: the current map drawn as a 3-D picture window
// (picture type 3) in the colours of its 2-D map picture, carrying the view
// it was drawn with, so that the cursor and the network can be placed on it.
#include <QString>

#include <cstdint>

#include "core/jobsink.h"
#include "pictures/pictureset.h"

namespace view3d {

// What the next drawing targets, set by the dialog's callers: true, a new 3-D
// picture window (the dialog starts from the default view); false, the
// active 3-D picture (the dialog starts from its view).
bool& New3DPicture();
// The new 3-D pictures made in this run.
int32_t& New3DPictureCount();

// The name of the n-th new 3-D picture of the run: the kind's text, n, a dot
// and the picture extension.
QString New3DPictureName(int32_t n, const QString& extension);

// Draws the current map as a perspective picture (job 7 on the sink) from
// the program-wide view and the set's current picture's committed colours,
// into a new picture of the set (NewViewPicture) or over a 3-D picture of
// the set: `redrawn`, or without one the set's active picture (nothing when
// `redrawn` has been closed meanwhile). The view is stored on the picture
// before any cell is drawn; a stop leaves the drawing uncommitted. Without a
// readable 2-D source picture only the grey background is drawn and the
// status line says so.
void Draw3DPicture(core::JobSink& sink, pictures::PictureSet& set = pictures::Pictures(),
                   pictures::Picture* redrawn = nullptr);

}  // namespace view3d
