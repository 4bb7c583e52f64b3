#pragma once
// The profile cursor: the point it marks, chosen by a step in points, a click
// in the picture or a distance, and its read-out (distance, elevation and
// clearance) beside a vertical line at the point.
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

#include "pathviewer/viewerstate.h"

namespace pathviewer {

enum class CursorMode : int16_t {
  ByPoints = 0,    // value: a step, -1 or +1
  ToPosition = 1,  // value: an x in the picture, pixels
  ToDistance = 2,  // value: km from site 1
};

// The point the cursor moves to from current. Steps stop at point 1 and at the
// last point of the run of distances above 0; a position or distance takes
// the last point at or before it.
int32_t ChoosePathCursorPoint(const ViewerProfileRecord& profile, const ProfileDrawingRecord& drawing,
                              int32_t current, float value, CursorMode mode);

struct CursorReadout {
  bool Shown = false;    // false before any drawing reached its axes
  int32_t X = 0;         // the line's x, whole pixels
  double LabelTop = 0;   // the read-out's top before it is kept inside the picture
  QString Text;          // "0.0 km", "0.0 m", "0.0F1" on three lines
};

// The read-out of the point, from the last drawing's axes. landCover: the
// current mark of the land-cover option.
CursorReadout PathCursorReadout(const ViewerProfileRecord& profile, const ProfileDrawingRecord& drawing,
                                int32_t index, bool landCover);

// Where the read-out of a given size goes: its left edge at the line in the
// left half (text left-aligned), its right edge there in the right half; moved
// up by its height when it would pass the picture's bottom. A fixed vertical
// scale cuts off the terrain beyond its range, and the read-out with it: one
// still past the bottom sits just above the distance band, one above the top
// just below the labels along the top (`topLabels`, the sites' and the
// propagation's) that it would otherwise cover.
struct CursorLabelPlace {
  int32_t Left = 0, Top = 0;
  bool AlignLeft = true;
};
CursorLabelPlace PlaceCursorLabel(const CursorReadout& readout, int32_t labelWidth, int32_t labelHeight,
                                  int32_t pictureWidth, int32_t pictureHeight,
                                  const std::vector<QRect>& topLabels = {});

}  // namespace pathviewer
