/*
 * Hands every caller the same Ports object, built on first use.
 */
#include "imagery/ports.h"

namespace imagery {

Ports& ImageryPorts() {
  static Ports ports;
  return ports;
}

}  // namespace imagery
