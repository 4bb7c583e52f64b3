#pragma once
// What the picture windows ask of the main window and of subsystems above
// them: ports, bound by the program's composition (or by the pictures'
// own commands through the shell); unbound, a port does nothing and answers
// its result's default, so picture windows run on their own in tests.
#include <QPixmap>
#include <QString>

class QWidget;

#include <cstdint>
#include <functional>

#include "core/port.h"

namespace pictures {

// The main window (owner of dialogs): the shell's window; null without a
// shell (windows run on their own in tests).
QWidget* MainWindow();

struct PictureWindowServicesRecord {
  // The main window's status label (Label1; written through the job
  // control's SetProgressLabel) and its window state for new picture
  // windows (ChildState: 0 normal, 2 maximised).
  core::Port<QString()> StatusLabelText{"pictures.StatusLabelText"};
  core::Port<int16_t()> ChildState{"pictures.ChildState"};
  core::Port<void(int16_t)> SetChildState{"pictures.SetChildState"};
  // The picture of the main window's own size grip.
  core::Port<QPixmap()> SizeGripPicture{"pictures.SizeGripPicture"};
  // The open project's file (NetworkFileName), empty without one.
  core::Port<QString()> NetworkFileName{"pictures.NetworkFileName"};

  // Overlays of the map drawing (the overlays subsystem): vector object
  // files matching a pattern in the objects folder, filled or as lines; a
  // label file; the legend of the current colour scale. All draw on the
  // picture box of CurrentPicture.
  core::Port<void(const QString& pattern, bool fill, int16_t mode)> DrawVectorObjects{"pictures.DrawVectorObjects"};
  core::Port<void(const QString& file, int16_t options)> DrawLabelFile{"pictures.DrawLabelFile"};
  core::Port<void()> DrawLegend{"pictures.DrawLegend"};

  // The 3-D views: make sure the 2-D map picture of the current map is the
  // current picture (may draw it); the 3-D properties window, modal over the
  // main window, with New3DPictureMode; the red/blue stereo picture.
  core::Port<bool()> CheckSourcePicture2D{"pictures.CheckSourcePicture2D"};
  core::Port<void(bool new3DPictureMode)> Show3DPictureDialog{"pictures.Show3DPictureDialog"};
  core::Port<void()> DrawAnaglyph{"pictures.DrawAnaglyph"};
  // The custom georeference window for a picture window, not waited for.
  core::Port<void(QWidget* pictureWindow)> ShowCustomGeoreference{"pictures.ShowCustomGeoreference"};
  // SavePicture(window, name, option) of the picture files.
  core::Port<void(QWidget* pictureWindow, const QString& name, int16_t option)> SavePicture{"pictures.SavePicture"};
};
PictureWindowServicesRecord& PictureWindowServices();

}  // namespace pictures
