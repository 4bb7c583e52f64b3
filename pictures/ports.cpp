/*
 * Holds one shared instance of each record, built on first use.
 */
#include "pictures/ports.h"
#include "pictures/windowacts.h"

namespace pictures {

Ports& PicturePorts() {
  static Ports ports;
  return ports;
}

WindowActsRecord& WindowActs() {
  static WindowActsRecord acts;
  return acts;
}

}  // namespace pictures
