#pragma once
// What the unit dialog and the icon picker ask of the windows of other
// subsystems: the unit icon strip and the coordinate entry window (the
// scroll of the picture windows to the cursor is the radio links' port).
// The program's composition root binds them; unbound, the dialog shows no
// icons and enters no position.
#include <QImage>
#include <QString>

#include <vector>

#include "core/port.h"

class QWidget;

namespace editors {

struct UnitDialogPortSet {
  // The unit icon strip: element k shows icon code k + 1.
  core::Port<std::vector<QImage>()> UnitIcons{"editors.UnitIcons"};
  // The coordinate entry window, modal over owner: true, with the position
  // replaced by the entered one, when the user confirmed.
  core::Port<bool(QWidget* owner, float* longitude, float* latitude)> EnterPosition{"editors.EnterPosition"};
};

UnitDialogPortSet& UnitDialogPorts();

}  // namespace editors
