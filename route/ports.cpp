/*
 * Keeps the one port set all callers share.
 */
#include "route/ports.h"

namespace route {

// Built at the first call, thread-safely; later calls return the same object.
Ports& RoutePorts() {
  static Ports ports;
  return ports;
}

}  // namespace route
