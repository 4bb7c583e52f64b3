#pragma once
// What the route subsystem's logic asks of the windows: for the batch runner
// the main window's caption, window state, status label and grid window
// (the batch's pictures are its own, with no window). Bound in the
// program's composition root; unbound, a port does nothing and answers its
// result's default, so the logic and its tests run on their own.
#include <QImage>
#include <QString>

#include <cstdint>

#include "core/port.h"

class QWidget;

namespace route {

struct Ports {
  // ---- The main window ----
  core::Port<void()> MinimiseMainWindow{"route.MinimiseMainWindow"};
  // Unticks View > Grid and unloads the elevation grid window.
  core::Port<void()> CloseGridWindow{"route.CloseGridWindow"};
  // Empties the main window's status label (Label2).
  core::Port<void()> ClearStatusLabel{"route.ClearStatusLabel"};

  // ---- The route window ----
  // The radio link window on StudyTxUnit, StudyRxUnit and StudyNet, modal
  // over owner; returns when it has closed.
  core::Port<void(QWidget* owner)> ShowLinkWindow{"route.ShowLinkWindow"};
  // The main window's land-cover icon LandIcon(index): 0 with land cover,
  // 1 without (the route window's background picture).
  core::Port<QImage(int index)> LandIcon{"route.LandIcon"};
};

Ports& RoutePorts();

}  // namespace route
