/*
 * Holds the one Ports instance that every caller of StudyPorts shares.
 */
#include "studies/ports.h"

namespace studies {

Ports& StudyPorts() {
  static Ports ports;
  return ports;
}

}  // namespace studies
