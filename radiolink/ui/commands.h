#pragma once
// The radio links' commands in the main window's menus: showing and hiding
// the network (View menu) and the network report (Tools menu).
class QWidget;

namespace core {
class Shell;
}

namespace radiolink {

// View > show network (all, units, lines), View > hide network, Tools >
// network report, Tools > radio link and Tools > path viewer.
void RegisterCommands(core::Shell& shell);

// The report command: the link status of every net as a long job, then,
// unless it was stopped, the report window (modal); the link status is
// shrunk again when the window closes.
void ShowNetworkReport(QWidget* owner);

}  // namespace radiolink
