#pragma once
// What the picture windows ask of subsystems above them (the main window's
// own state, its window state for new pictures, size grip and project, they
// read through the shell): ports, bound by the program's composition;
// unbound, a port does nothing and answers its result's default, so picture
// windows run on their own in tests.
#include <QString>

class QWidget;

#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "core/port.h"

namespace pictures {

class Picture;

// The main window (owner of dialogs): the shell's window; null without a
// shell (windows run on their own in tests).
QWidget* MainWindow();

struct PictureWindowServicesRecord {
  // Overlays of the map drawing (the overlays subsystem): vector object
  // files matching a pattern in the objects folder, filled or as lines; a
  // label file; the legend of the current colour scale. All draw on the
  // picture box of CurrentPicture; the objects as part of the caller's job,
  // reporting and stopping through its sink.
  core::Port<void(const QString& pattern, bool fill, int16_t mode, core::JobSink& sink)> DrawVectorObjects{
      "pictures.DrawVectorObjects"};
  core::Port<void(const QString& file, int16_t options, core::JobSink& sink)> DrawLabelFile{"pictures.DrawLabelFile"};
  core::Port<void()> DrawLegend{"pictures.DrawLegend"};

  // The 3-D views: make sure the 2-D map picture of the current map is the
  // current picture (may draw it); the 3-D properties window, modal over the
  // main window, with New3DPictureMode; the red/blue stereo picture.
  core::Port<bool()> CheckSourcePicture2D{"pictures.CheckSourcePicture2D"};
  core::Port<void(bool new3DPictureMode)> Show3DPictureDialog{"pictures.Show3DPictureDialog"};
  core::Port<void()> DrawAnaglyph{"pictures.DrawAnaglyph"};
};
PictureWindowServicesRecord& PictureWindowServices();

}  // namespace pictures
