#pragma once
// The 3-D picture dialog's wire-frame preview: the map's floor and top as two
// projected quadrilaterals and a north mark, in a box fitted to the picture's
// proportions, and the value captions beside it.
#include <QString>

#include <cstdint>

#include "studies/studycanvas.h"
#include "terrain/terrainstate.h"
#include "view3d/view3dparams.h"

namespace view3d {

// The preview box inside the 209 x 145 area whose top-left corner is (8, 8)
// of the dialog, in pixels, keeping the picture's proportions.
struct PreviewBox {
  float left = 8, top = 8, width = 209, height = 145;
};
PreviewBox FitPreviewBox(int32_t pictureWidth, int32_t pictureHeight);

// Draws the preview on the canvas (the box's pixels): grey background, the
// floor at hmin in light grey and the top at hmax in green, each outlined in
// black, and the north mark, all projected with the terms and scaled from
// the picture's size to the canvas. A shape with a corner behind the eye is
// left out.
void Draw3DPreview(studies::StudyCanvas& canvas, const ProjectionTerms& terms, const View3DRecord& view,
                   const terrain::MapRecord& map, int32_t ub1, int32_t ub2);

// The value captions 0..4 of the preview (theta, phi, disto, amplx, aper)
// and 5 (the network height).
QString PreviewCaption(int index, const View3DRecord& view, const QString& degreeMark);
QString NetHeightCaption(float netHeight);

}  // namespace view3d
