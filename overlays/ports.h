#pragma once
// What the overlays' logic asks of the subsystems above it, bound in the
// program's composition root. Unbound, a port does nothing, so the overlays
// and their tests run on their own. The overlays work on the picture set's
// pictures (pictures/pictureset.h) and ask their windows through
// pictures/windowacts.h.
#include "core/port.h"

namespace overlays {

struct Ports {
  // ---- The object editor ----
  // Moves the geographic cursor to the position and centres every picture
  // window on it with a small circle mark.
  core::Port<void(float longitude, float latitude)> ShowCursorAt{"overlays.ShowCursorAt"};
};

Ports& OverlayPorts();

}  // namespace overlays
