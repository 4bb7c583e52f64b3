#pragma once
// What only a picture's window can do, asked by the logic that works on the
// picture (the effects, the map annotations, the merges, the studies): the
// keep question over what was drawn, bringing the window to the front, the
// focus, the selection rectangle, the window becoming the running job's.
// The picture windows bind them for their pictures (pictures/ui, at
// start-up); a picture without a window has none of these, so unbound they
// do nothing and answer false or an empty selection.
#include <QString>

#include "core/port.h"
#include "pictures/pointertools.h"

namespace pictures {

class Picture;

struct WindowActsRecord {
  // The keep question over what was drawn on the picture since its last
  // commit, naming it `what`, carried out in its window; true when the
  // drawing was committed to the picture. It asks only while a job runs.
  core::Port<bool(Picture& picture, const QString& what)> AskKeep{"pictures.AskKeep"};
  // The picture's window is shown and brought in front of the other windows.
  core::Port<void(Picture& picture)> BringToFront{"pictures.BringToFront"};
  // The picture's window takes the focus.
  core::Port<void(Picture& picture)> Focus{"pictures.Focus"};
  // The selection rectangle of the picture's window (Shown false when none).
  core::Port<SelectionRect(Picture& picture)> Selection{"pictures.Selection"};
  // The picture becomes the current one and its window the running job's
  // (its box the job's picture box, taking no input until the job ends), its
  // cursor and selection lines hidden.
  core::Port<void(Picture& picture)> BecomeJobTarget{"pictures.BecomeJobTarget"};
};

WindowActsRecord& WindowActs();

}  // namespace pictures
