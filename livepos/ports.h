#pragma once
// What live positions ask of the windows, bound in the program's
// composition root; unbound, a port does nothing.
#include <QString>

#include <cstdint>

#include "core/port.h"

namespace livepos {

struct Ports {
  // The status lamps of the main window (0 GPS, 1 transmit, 2 receive):
  // the fill colour (0xRRGGBB), and showing or hiding a lamp with its caption.
  core::Port<void(int lamp, int32_t colour)> SetLampColour{"livepos.SetLampColour"};
  core::Port<void(int lamp, bool shown)> ShowLamp{"livepos.ShowLamp"};
  // The monitor window's line u becomes the text and u's count.
  core::Port<void(int u, const QString& text)> MonitorChange{"livepos.MonitorChange"};
  // One pump of the window events (between datagrams, during waits).
  core::Port<void()> PumpEvents{"livepos.PumpEvents"};
};

Ports& LivePosPorts();

}  // namespace livepos
