#pragma once
// What the overlays' logic asks of the picture windows, bound in the
// program's composition root. Unbound, a port does nothing and answers its
// result's default, so the overlays and their tests run on their own.
#include <QString>

#include "core/pixelarray.h"
#include "core/port.h"

namespace pictures {
class OverlayWindow;
}

namespace overlays {

struct Ports {
  // The main window's active child window when it is a picture window; null
  // otherwise (no child, or another kind of window).
  core::Port<pictures::OverlayWindow*()> ActivePictureWindow{"overlays.ActivePictureWindow"};
  // The picture the tools work on (CurrentPicture) and setting it.
  core::Port<pictures::OverlayWindow*()> CurrentPicture{"overlays.CurrentPicture"};
  core::Port<void(pictures::OverlayWindow* window)> SetCurrentPicture{"overlays.SetCurrentPicture"};
  // The keep question over what was drawn on the window's drawing surface,
  // naming it `what`; true when the drawing was committed to the picture.
  // It asks only while a job runs.
  core::Port<bool(pictures::OverlayWindow* window, const QString& what)> AskKeepOverlay{"overlays.AskKeepOverlay"};

  // ---- The picture effects ----
  // The window's committed image (dib) into a pixel array, row 1 the top
  // row; false when there is none or it cannot be copied.
  core::Port<bool(pictures::OverlayWindow* window, core::PixelArray& pixels)> CommittedPixels{
      "overlays.CommittedPixels"};
  // Shows the array on the window's drawing surface (a plain copy from the
  // top-left corner) and refreshes it.
  core::Port<void(pictures::OverlayWindow* window, const core::PixelArray& pixels)> WritePixels{
      "overlays.WritePixels"};
  // The window's selection rectangle in pixels; false while none is shown.
  core::Port<bool(pictures::OverlayWindow* window, int32_t& left, int32_t& top, int32_t& width, int32_t& height)>
      PictureSelection{"overlays.PictureSelection"};
  // Sets the window's map style (Mapmode).
  core::Port<void(pictures::OverlayWindow* window, int16_t mapmode)> SetMapmode{"overlays.SetMapmode"};

  // ---- The object editor ----
  // Moves the geographic cursor to the position and centres every picture
  // window on it with a small circle mark.
  core::Port<void(float longitude, float latitude)> ShowCursorAt{"overlays.ShowCursorAt"};
  // Hides the unit and link overlays of every picture window.
  core::Port<void()> ClearPictureOverlays{"overlays.ClearPictureOverlays"};
};

Ports& OverlayPorts();

}  // namespace overlays
