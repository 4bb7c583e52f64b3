#include "view3d/ui/commands.h"

#include "core/ui/shell.h"
#include "view3d/ui/frmAnimate.h"

namespace view3d {

namespace {
// Both places that play a flight back do it at three frames a second.
constexpr double kPlaybackFramesPerSecond = 3.0;
}  // namespace

void RegisterCommands(core::Shell& shell) {
  shell.RegisterCommand(QStringLiteral("mnuViewFlight"), [](int) { PlayFlightFrames(kPlaybackFramesPerSecond); });
}

}  // namespace view3d
