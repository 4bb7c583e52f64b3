#pragma once
// What the update check asks of the main window. The program's composition
// root binds it (core/port.h); unbound, the check and its tests run on their
// own.
#include "core/port.h"

namespace updatecheck {

struct Ports {
  // Runs the main window's normal exit; true when the window really closed.
  // Unbound, the exit counts as refused and the updater is not started.
  core::Port<bool()> UnloadMainWindow{"updatecheck.UnloadMainWindow"};
};

Ports& UpdateCheckPorts();

}  // namespace updatecheck
