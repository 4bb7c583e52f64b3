#pragma once
// Live positions' commands in the main window: Options > GPS (the GPS
// dialog, modal) and Tools > monitor (the channel monitor, modeless, once).
namespace core {
class Shell;
}

namespace livepos {

void RegisterCommands(core::Shell& shell);

}  // namespace livepos
