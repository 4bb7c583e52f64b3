#pragma once
// What the link computations ask of the subsystems above them. The program's
// composition root binds them (core/port.h).
#include <cstdint>

#include "core/port.h"

namespace radiolink {

struct Ports {
  // The net's urban or forest share of the path in percent (network model); 0 unbound.
  core::Port<double(int16_t net)> NetExtraLossPercent{"radiolink.NetExtraLossPercent"};
};

Ports& RadiolinkPorts();

}  // namespace radiolink
