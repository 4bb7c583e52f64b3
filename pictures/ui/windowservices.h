#pragma once
// What the picture windows ask of the main window and of subsystems above
// them, bound by the program's composition; every member may stay empty
// (then it does nothing and answers the default), so picture windows run on
// their own in tests.
#include <QPixmap>
#include <QString>

class QWidget;

#include <cstdint>
#include <functional>

namespace pictures {

struct PictureWindowServicesRecord {
  // The main window (owner of dialogs), and adding a child window to its
  // window area.
  std::function<QWidget*()> MainWindow;
  std::function<void(QWidget* child)> AddChild;
  // The main window's status label (Label1) and its window state for new
  // picture windows (ChildState: 0 normal, 2 maximised).
  std::function<QString()> StatusLabelText;
  std::function<void(const QString&)> SetStatusLabelText;
  std::function<int16_t()> ChildState;
  std::function<void(int16_t)> SetChildState;
  // The picture of the main window's own size grip.
  std::function<QPixmap()> SizeGripPicture;
  // Enables or disables a main-window command (mnuSwapWmap).
  std::function<void(const QString& controlName, bool enabled)> SetCommandEnabled;
  // Sets the main window's caption.
  std::function<void(const QString&)> SetMainCaption;
  // The open project's file (NetworkFileName), empty without one.
  std::function<QString()> NetworkFileName;
  // Hides the unit and link overlays of every picture window.
  std::function<void()> ClearPictureOverlays;
  // Moves the geographic cursor (SetCursorPosition).
  std::function<void(float longitude, float latitude, bool scroll)> SetCursorPosition;
  std::function<void(float& longitude, float& latitude)> CursorPosition;

  // Overlays of the map drawing (the overlays subsystem): vector object
  // files matching a pattern in the objects folder, filled or as lines; a
  // label file; the legend of the current colour scale. All draw on the
  // picture box of CurrentPicture.
  std::function<void(const QString& pattern, bool fill, int16_t mode)> DrawVectorObjects;
  std::function<void(const QString& file, int16_t options)> DrawLabelFile;
  std::function<void()> DrawLegend;

  // The 3-D views: make sure the 2-D map picture of the current map is the
  // current picture (may draw it); the 3-D properties window, modal over the
  // main window, with New3DPictureMode; the red/blue stereo picture.
  std::function<bool()> CheckSourcePicture2D;
  std::function<void(bool new3DPictureMode)> Show3DPictureDialog;
  std::function<void()> DrawAnaglyph;
  // The custom georeference window for a picture window, not waited for.
  std::function<void(QWidget* pictureWindow)> ShowCustomGeoreference;
  // SavePicture(window, name, option) of the picture files.
  std::function<void(QWidget* pictureWindow, const QString& name, int16_t option)> SavePicture;
};
PictureWindowServicesRecord& PictureWindowServices();

}  // namespace pictures
