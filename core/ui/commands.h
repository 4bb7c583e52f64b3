#pragma once
// Core's commands in the main window: the about window.
namespace core {

class Shell;
void RegisterCommands(Shell& shell);

}  // namespace core
