#pragma once
// The update check's command in the main window: Help > check the internet
// connection and updates.
namespace core {
class Shell;
}

namespace updatecheck {

void RegisterCommands(core::Shell& shell);

}  // namespace updatecheck
