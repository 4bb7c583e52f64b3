#pragma once
// The network's menu commands: a new project, open a project, save it, save
// it as.
class QWidget;

namespace core {
class Shell;
}

namespace network {

void RegisterCommands(core::Shell& shell);

// File > new network: after a question and the project's clean-up, the
// new-network dialog sizes the arrays and a new project starts.
void NewNetwork(QWidget* owner);

}  // namespace network
