#pragma once
// What the map pictures' logic asks of the subsystems above them. The
// program's composition root binds every one; unbound, a port does nothing
// and answers its result's default, so the picture logic and its tests run
// on their own.
#include <cstdint>

#include "core/port.h"

namespace pictures {

struct Ports {
  // The S-meter reading of a level (radio links): level in dBm, the same
  // level above the receiver threshold, frequency in MHz.
  core::Port<int16_t(float level, float levelAboveThreshold, float frequencyMHz)> ConvertLevelToSUnits{
      "pictures.ConvertLevelToSUnits"};
};

Ports& PicturePorts();

}  // namespace pictures
