/*
 * Holds the one set of ports shared by every caller.
 */
#include "overlays/ports.h"

namespace overlays {

// Built on first call; the reference lets bindings persist.
Ports& OverlayPorts() {
  static Ports ports;
  return ports;
}

}  // namespace overlays
