/*
 * Holds the program's one set of core ports, made on first call.
 */
#include "core/ports.h"

namespace core {

Ports& CorePorts() {
  static Ports ports;
  return ports;
}

}  // namespace core
