/*
 * Keeps the one shared set of ports.
 */
#include "terrain/ports.h"

namespace terrain {

// Built on first call, so static initialisers can bind ports.
Ports& TerrainPorts() {
  static Ports ports;
  return ports;
}

}  // namespace terrain
