#pragma once
// What the studies' logic asks of the picture windows and the main window,
// bound in the program's composition root. Unbound, a port does nothing and
// answers its result's default, so the studies and their tests run on their
// own.
#include <QString>

#include <cstdint>

#include "core/pixelarray.h"
#include "core/port.h"
#include "studies/studycanvas.h"

namespace pictures {
class OverlayWindow;
class SignalGrid;
}

namespace studies {

// What the keep question did with a study's drawing.
// The selection rectangle of a picture, in pixels.
struct SelectionBox {
  bool Shown = false;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

enum KeepResult : int16_t {
  kNotKept = 0,          // left as temporary data or thrown away
  kKeptInPicture = 1,    // committed to the picture drawn on
  kMovedToNewWindow = 2, // moved into a new picture window, now the current picture
};

struct Ports {
  // ---- The picture the studies draw on (CurrentPicture) ----
  // As the network drawing sees it; null when there is none. (Its pixels,
  // caption and map mode are the picture set's current picture's:
  // studies/studytarget.h.)
  core::Port<pictures::OverlayWindow*()> CurrentPicture{"studies.CurrentPicture"};
  core::Port<void()> BringCurrentPictureToFront{"studies.BringCurrentPictureToFront"};
  // Redraws the map into the picture from the current map record
  // (DrawMapPicture); true when it was drawn to its end.
  core::Port<bool()> RedrawCurrentPicture{"studies.RedrawCurrentPicture"};
  // The keep question over what was drawn on the picture, naming it `what`.
  core::Port<int16_t(const QString& what)> AskKeepOverlay{"studies.AskKeepOverlay"};
  // Removes the signal layer of the current picture.
  core::Port<void()> RemoveCurrentPictureSignalLayer{"studies.RemoveCurrentPictureSignalLayer"};
  // The current picture's selection rectangle (Shape2).
  core::Port<SelectionBox()> CurrentPictureSelection{"studies.CurrentPictureSelection"};
  // Saves the current picture as it shows now, without a question; the
  // window keeps its own file name and caption. The picture files tell the
  // user of a failure themselves.
  core::Port<void(const QString& path)> SaveCurrentPictureUnattended{"studies.SaveCurrentPictureUnattended"};
  // The image options dialog (PNG pictures of a study), modal.
  core::Port<void()> ShowImageOptions{"studies.ShowImageOptions"};

  // ---- Finding the two-dimensional map picture ----
  // The main window's active child when it is a picture window.
  core::Port<pictures::OverlayWindow*()> ActivePictureWindow{"studies.ActivePictureWindow"};
  core::Port<void(pictures::OverlayWindow* window)> SetCurrentPicture{"studies.SetCurrentPicture"};
  // A new empty picture window with the current map drawn into it (it
  // becomes the current picture); true when the drawing ran to its end.
  core::Port<bool()> DrawNewMapPicture{"studies.DrawNewMapPicture"};

  // ---- Files and windows ----
  // The save dialog for a text table, owned by the main window: the path, or
  // empty when cancelled.
  core::Port<QString(const QString& initialName, const QString& title)> PickTextFileToSave{
      "studies.PickTextFileToSave"};
  // The main window's status label.
  core::Port<void(const QString& text)> SetStatusLabel{"studies.SetStatusLabel"};
  // Whether vector objects can be drawn over the current picture, and drawing
  // one file of them there (a track, a label file, a bare name from the
  // program's object folder); the picture windows' object drawing.
  core::Port<bool()> VectorObjectsDrawable{"studies.VectorObjectsDrawable"};
  core::Port<void(const QString& file)> DrawVectorObjects{"studies.DrawVectorObjects"};
  // The colour window (signal colours), modal; its caption when not empty.
  core::Port<void(const QString& caption)> ShowSignalColorsWindow{"studies.ShowSignalColorsWindow"};
};

Ports& StudyPorts();

}  // namespace studies
