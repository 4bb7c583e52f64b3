#pragma once
// The picture effects' commands in the main window's Edit menu: flood
// (mnuFlood), contours (mnuContour), relief shading (mnuShadow), rotation
// (mnuRot), rectification (mnuProject) and correction (mnuOrtho). The band
// and the grey scale are registered with the other overlays commands.
namespace core {
class Shell;
}

namespace overlays {

void RegisterEffectCommands(core::Shell& shell);

}  // namespace overlays
