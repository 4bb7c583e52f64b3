/*
 * Gives all callers one shared Ports, so a binding reaches the check.
 */
#include "updatecheck/ports.h"

namespace updatecheck {

Ports& UpdateCheckPorts() {
  // Built on the first call.
  static Ports ports;
  return ports;
}

}  // namespace updatecheck
