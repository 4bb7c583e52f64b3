/*
 * Holds one shared Ports object, built on the first PlatformPorts call.
 */
#include "platform/ports.h"

namespace platform {

Ports& PlatformPorts() {
  static Ports ports;
  return ports;
}

}  // namespace platform
