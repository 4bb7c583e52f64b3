#pragma once
// A view from one unit toward another, or a flight between them, asked from
// the radio link window: the request made from the network's units, the
// terrain, the options and the set's current picture, run into the caller's
// box or a new picture of the set, with the progress and Stop on a job sink.
// No window is needed: the window half (the screen's share for a new
// picture, the animation window's box) is the caller's.
#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "pictures/pictureset.h"
#include "view3d/unitviewrun.h"
#include "zvwdlx32/zvwdlx32.h"

namespace view3d {

struct UnitViewOrder {
  int16_t net = 0;  // 0: the program's default heights
  int16_t unitA = 0, unitB = 0;  // 1-based; A the eye, B the target
  float viewAngle = 40;  // degrees
  bool stereo = false;
  int16_t frames = 0;  // above 0: a flight written frame by frame into the frames folder
  // A new picture's size, when the view goes into one.
  int32_t newWidth = 0, newHeight = 0;
  Drawpic3DEntry drawpic3D = nullptr;  // the renderer; null: the maker's library's
  // Deletes one old frame file, giving the system's reason when it cannot.
  // Null: the file system's own removal.
  std::function<bool(const QString& path, QString* reason)> removeFrame;
  // Finds (or has the user draw) the 2-D source picture and makes it the
  // set's current one; false when there is none. Null: the set's current
  // picture as it stands.
  std::function<bool()> checkSource;
};

// Draws the view into the box, or into a new picture of the set (named as
// the next unit view, committed when drawn) when box is null. A flight
// first asks through the sink before old frame files go; an old frame that
// cannot be deleted is said, naming it and why, and ends the flight before
// anything is drawn (the new frames would be followed by the old flight's
// rest, played as one flight), the old frames after it kept. Nothing is drawn
// for two equal or unknown units, without a 2-D source picture (the check's,
// then the set's current one) or when either unit lies outside it. The network's units are drawn
// again afterwards, as they were. The run's outcome, kFailed when nothing ran.
UnitViewOutcome DrawUnitView(const UnitViewOrder& order, UnitViewTarget* box, pictures::PictureSet& set,
                             core::JobSink& sink);

}  // namespace view3d
