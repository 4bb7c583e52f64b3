#pragma once
// The study settings the project file keeps (CoverageSettings), watched over
// a dialog's life: a dialog takes them once its load has run and, when it
// closes on other values, marks the network changed, so that exit or opening
// another project offers to save them. Opening and closing with no edit marks
// nothing.
#include <tuple>

#include "network/networkstate.h"

namespace network {

// Every field of the coverage settings that the project file keeps.
inline bool SameCoverageSettings(const CoverageSettingsRecord& a, const CoverageSettingsRecord& b) {
  return std::tie(a.MaxRange, a.AzimuthMin, a.AzimuthMax, a.AzimuthStep, a.AntennaAzimuth, a.AntennaFile,
                  a.ThresholdMode, a.Threshold, a.AreaStyle, a.AreaColor, a.Contour, a.ContourColor, a.SensorHeight,
                  a.TargetHeight, a.MinRange, a.VisualColor) ==
         std::tie(b.MaxRange, b.AzimuthMin, b.AzimuthMax, b.AzimuthStep, b.AntennaAzimuth, b.AntennaFile,
                  b.ThresholdMode, b.Threshold, b.AreaStyle, b.AreaColor, b.Contour, b.ContourColor, b.SensorHeight,
                  b.TargetHeight, b.MinRange, b.VisualColor);
}

class KeptSettingsWatch {
 public:
  // The settings as they stand now (after the dialog's load).
  void Take() {
    kept_ = NetworkState().CoverageSettings;
    taken_ = true;
  }
  // Marks the network changed when the settings differ from those taken;
  // the next close compares with what this one left.
  void MarkIfChanged() {
    if (!taken_) return;
    NetworkStateRecord& net = NetworkState();
    if (!SameCoverageSettings(kept_, net.CoverageSettings)) net.NetworkChanged = -1;
    kept_ = net.CoverageSettings;
  }

 private:
  CoverageSettingsRecord kept_;
  bool taken_ = false;
};

}  // namespace network
