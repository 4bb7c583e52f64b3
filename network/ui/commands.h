#pragma once
// The network's File menu commands: open a project, save it, save it as.
namespace core {
class Shell;
}

namespace network {

void RegisterCommands(core::Shell& shell);

}  // namespace network
