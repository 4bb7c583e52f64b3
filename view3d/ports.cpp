/*
 * Holds the one Ports object, built on the first call and shared by all callers.
 */
#include "view3d/ports.h"

namespace view3d {

Ports& View3DPorts() {
  static Ports ports;
  return ports;
}

}  // namespace view3d
