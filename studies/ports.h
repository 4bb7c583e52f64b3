#pragma once
// What the studies' logic asks of the picture windows and the main window,
// bound in the program's composition root. Unbound, a port does nothing and
// answers its result's default, so the studies and their tests run on their
// own.
#include <QString>

#include <cstdint>

#include "core/jobsink.h"
#include "core/pixelarray.h"
#include "core/port.h"
#include "pictures/pointertools.h"
#include "studies/studycanvas.h"

namespace studies {

// The selection rectangle of a picture, in pixels: its window's
// (pictures::WindowActs().Selection).
using SelectionBox = pictures::SelectionRect;

// What the keep question did with a study's drawing.
enum KeepResult : int16_t {
  kNotKept = 0,          // left as temporary data or thrown away
  kKeptInPicture = 1,    // committed to the picture drawn on
  kMovedToNewWindow = 2, // moved into a new picture window, now the current picture
};

struct Ports {
  // ---- The picture the studies draw on ----
  // The picture is the picture set's current one (pictures::Pictures()); what
  // only its window does is pictures' window acts (pictures/windowacts.h).
  // The keep question over what was drawn on the picture, naming it `what`.
  core::Port<int16_t(const QString& what)> AskKeepOverlay{"studies.AskKeepOverlay"};
  // The image options dialog (PNG pictures of a study), modal.
  core::Port<void()> ShowImageOptions{"studies.ShowImageOptions"};
  // Redraws the map into the current picture from the current map record
  // (the picture windows' map drawing, with its objects and legend); true
  // when it was drawn to its end.
  core::Port<bool()> RedrawCurrentPicture{"studies.RedrawCurrentPicture"};
  // A new picture with the current map drawn into it by the picture windows'
  // map drawing (it becomes the current picture); true when the drawing ran
  // to its end.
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
  // program's object folder) as part of the caller's job; the picture
  // windows' object drawing.
  core::Port<bool()> VectorObjectsDrawable{"studies.VectorObjectsDrawable"};
  core::Port<void(const QString& file, core::JobSink& sink)> DrawVectorObjects{"studies.DrawVectorObjects"};
  // The colour window (signal colours), modal; its caption when not empty.
  core::Port<void(const QString& caption)> ShowSignalColorsWindow{"studies.ShowSignalColorsWindow"};
};

Ports& StudyPorts();

}  // namespace studies
