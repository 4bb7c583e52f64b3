#pragma once
// What a window that owns an antenna asks the antenna pattern viewer to
// show. Each caller fills a request of its own and hands it over (through
// the port ShowPatternViewer); the viewer keeps its own copy and writes
// nothing back.
#include <QString>

namespace network {

struct PatternViewRequest {
  QString AntennaFile;        // pattern file name of the antenna folder; "" or "omni.ant": omnidirectional
  double Gain = 0;            // dBi, shown in the gain box
  float Azimuth = 0;          // degrees the antenna points to (fixed mode)
  float Elevation = 0;        // degrees of tilt (fixed mode)
  float Mode = -1;            // -1 exactly: free viewer; other negatives: fixed, no cursor; >= 0: fixed, cursor at this azimuth
  float CursorElevation = 0;  // elevation of that cursor (read while Mode >= 0)
};

}  // namespace network
