#pragma once
// What the 3-D views ask of the picture windows, bound in the program's
// composition root. Unbound, a port does nothing and answers its result's
// default, so the 3-D logic and its tests run on their own.
#include "core/pixelarray.h"
#include "core/port.h"
#include "pictures/picture.h"
#include "studies/studycanvas.h"

namespace view3d {

// Where the four stereo-cursor marks stand, in picture pixels (left, top of
// each square): 0 the red mark, 1 the cyan mark, 2 the cyan frame around the
// red mark, 3 the red frame around the cyan mark.
struct StereoMarkPlaces {
  float left[4] = {0, 0, 0, 0};
  float top[4] = {0, 0, 0, 0};
};

struct Ports {
  // The picture the 3-D tools take their colours and positions from.
  core::Port<pictures::PictureRecord*()> CurrentPicture{"view3d.CurrentPicture"};
  core::Port<void(pictures::PictureRecord* picture)> SetCurrentPicture{"view3d.SetCurrentPicture"};
  // A new, empty picture window of the type whose drawing area is width x
  // height pixels, laid out in the main window; null when none could be made.
  core::Port<pictures::PictureRecord*(int16_t pictype, int32_t width, int32_t height)> NewPictureWindow{
      "view3d.NewPictureWindow"};
  // The size of the window's drawing area.
  core::Port<bool(pictures::PictureRecord* picture, int32_t& width, int32_t& height)> PictureSize{
      "view3d.PictureSize"};
  // The window's committed image into a pixel array, row 1 its top row (or
  // its bottom row with bottomUp); false when there is none.
  core::Port<bool(pictures::PictureRecord* picture, core::PixelArray& pixels, bool bottomUp)> CommittedPixels{
      "view3d.CommittedPixels"};
  // What the window's drawing area shows, row 1 the top row.
  core::Port<bool(pictures::PictureRecord* picture, core::PixelArray& pixels)> ShownPixels{"view3d.ShownPixels"};
  // Writes the array onto the drawing area from its top-left corner and refreshes it.
  core::Port<void(pictures::PictureRecord* picture, const core::PixelArray& pixels)> WritePixels{
      "view3d.WritePixels"};
  // Makes what the drawing area shows the window's committed image.
  core::Port<void(pictures::PictureRecord* picture)> CommitPicture{"view3d.CommitPicture"};
  // The main window's active picture window; null when the active child is none.
  core::Port<pictures::PictureRecord*()> ActivePicture{"view3d.ActivePicture"};
  // The window's caption (its title).
  core::Port<void(pictures::PictureRecord* picture, const QString& caption)> SetCaption{"view3d.SetCaption"};
  // Gives the drawing area a new size and lays the window out.
  core::Port<void(pictures::PictureRecord* picture, int32_t width, int32_t height)> SetPictureSize{
      "view3d.SetPictureSize"};
  // Unloads the window's image (an empty drawing area, nothing committed).
  core::Port<void(pictures::PictureRecord* picture)> UnloadImage{"view3d.UnloadImage"};
  // The drawing area's pixels to draw on directly (valid until the window
  // is resized or closed); empty when there is none.
  core::Port<studies::StudyImage(pictures::PictureRecord* picture)> DrawingImage{"view3d.DrawingImage"};
  // Shows what was drawn on the drawing area.
  core::Port<void(pictures::PictureRecord* picture)> RefreshPicture{"view3d.RefreshPicture"};
  // Shows the four stereo-cursor marks at the places, or hides them.
  core::Port<void(pictures::PictureRecord& picture, bool shown, const StereoMarkPlaces& places)> ShowStereoMarks{
      "view3d.ShowStereoMarks"};
};

Ports& View3DPorts();

}  // namespace view3d
