/*
 * Hands every caller the same port set, built on first call.
 */
#include "mainwindow/ports.h"

namespace mainwindow {

Ports& MainWindowPorts() {
  static Ports ports;
  return ports;
}

}  // namespace mainwindow
