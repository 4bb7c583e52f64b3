#pragma once
// What terrain's logic and windows ask of the subsystems above them and of
// other subsystems' windows. The program's composition root binds every one;
// unbound, a port does nothing and answers its result's default, so the
// terrain model and its tests run on their own.
#include <QString>

#include <cstdint>

#include "core/port.h"

class QWidget;

namespace terrain {

struct Ports {
  // The coordinate entry window (geodesy), modal over owner, opened on the
  // given position; true and the new position on OK.
  core::Port<bool(QWidget* owner, float* longitude, float* latitude)> EnterPosition{"terrain.EnterPosition"};
};

Ports& TerrainPorts();

}  // namespace terrain
