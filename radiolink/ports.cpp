/*
 * One Ports object, built on the first call, serves every caller.
 */
#include "radiolink/ports.h"

namespace radiolink {

Ports& RadiolinkPorts() {
  static Ports ports;
  return ports;
}

}  // namespace radiolink
