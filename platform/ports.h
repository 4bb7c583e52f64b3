#pragma once
// What the platform layers ask of the windows. The program's composition root
// binds them (core/port.h); unbound, they answer nothing.
#include <QString>

#include "core/port.h"

namespace platform {

struct Ports {
  // The password of an encrypted archive, asked with the given prompt text:
  // the typed password, empty for Cancel or an empty box.
  core::Port<QString(const QString& prompt)> AskUnzipPassword{"platform.AskUnzipPassword"};
};

Ports& PlatformPorts();

}  // namespace platform
