#include "pictures/ports.h"

namespace pictures {

Ports& PicturePorts() {
  static Ports ports;
  return ports;
}

}  // namespace pictures
