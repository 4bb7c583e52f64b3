#pragma once
// What the main window asks of the subsystems that plug into it, bound in
// the program's composition root; unbound, a port does nothing and answers 0.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/port.h"
#include "mainwindow/fitunits.h"

class QImage;

namespace mainwindow {

struct Ports {
  // Appends a user's unit icon to the unit icon list (codes after the built-in ones).
  core::Port<void(const QImage& icon)> AddUnitIcon{"mainwindow.AddUnitIcon"};
  // The clean-up's offer to save the project before the child windows close:
  // the save-files window when the map or the project changed or a picture
  // (not the world map) is new. True when the user cancelled.
  core::Port<bool()> OfferProjectSave{"mainwindow.OfferProjectSave"};
  // The clean-up, after the child windows closed: the windows outside the
  // window area are unloaded too (the best-site search that stays loaded
  // while hidden after a Draw its checks stopped, the flight player), so
  // none comes back with the closed project's units, nets or frames.
  core::Port<void()> UnloadHiddenDialogs{"mainwindow.UnloadHiddenDialogs"};
  // The path of the open network project (a recent file equal to it is not
  // opened again).
  core::Port<QString()> NetworkFileName{"mainwindow.NetworkFileName"};
  // Exit: the live positions' GPS serial port, multicast and GPS sockets and
  // polling are shut, in this order, after the internet session.
  core::Port<void()> CloseLivePositionConnections{"mainwindow.CloseLivePositionConnections"};
  // Fit the map to the units: the network's units (the map-properties
  // window then proposes the map through the pictures' port).
  core::Port<std::vector<FitUnit>()> UnitsForFit{"mainwindow.UnitsForFit"};
};

Ports& MainWindowPorts();

}  // namespace mainwindow
