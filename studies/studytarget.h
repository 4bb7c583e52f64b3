#pragma once
// Where a study engine draws: the pixels of a picture and a way to show the
// region it changed. The engine asks for the pixels again after window
// events ran, so a picture resized or closed meanwhile is never written to
// (its pixels are then empty and the engine draws nothing more).
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/pixelarray.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureoverlay.h"
#include "pictures/pictureset.h"
#include "pictures/surface.h"
#include "studies/ports.h"
#include "studies/studycanvas.h"

namespace studies {

class StudyTarget {
 public:
  virtual ~StudyTarget() = default;
  virtual StudyImage Pixels() = 0;
  virtual void Show(const CanvasRect& region) = 0;
  // The picture's committed image as a pixel array (rows top-down); false
  // when it has none.
  virtual bool CommittedPixels(core::PixelArray& pixels) = 0;
  // Puts a pixel array onto the drawing (a plain copy from the top-left
  // corner) and shows it.
  virtual void WritePixels(const core::PixelArray& pixels) = 0;
};

// The picture set's current picture (the one the running job draws on) as
// the studies draw on it: its pixels, valid until its image changes size or
// the picture closes (empty without one); a changed region shown (the set's
// changed listeners hear of it, its window among them); its caption.
StudyImage CurrentPicturePixels();
void ShowCurrentPictureChange(const CanvasRect& region);
QString CurrentPictureCaption();

// The current picture of the picture set: its pixels, the regions shown, its
// committed image and pixel writes.
class CurrentPictureTarget : public StudyTarget {
 public:
  StudyImage Pixels() override;
  void Show(const CanvasRect& region) override;
  bool CommittedPixels(core::PixelArray& pixels) override;
  void WritePixels(const core::PixelArray& pixels) override;
};

// A picture of a set: its pixels (none once it is closed), the regions
// shown (the set's changed listeners hear of them), its committed image and
// pixel writes.
class PictureStudyTarget : public StudyTarget {
 public:
  PictureStudyTarget(pictures::Picture& picture, pictures::PictureSet& set) : picture_(picture), set_(set) {}
  StudyImage Pixels() override;
  void Show(const CanvasRect& region) override;
  bool CommittedPixels(core::PixelArray& pixels) override;
  void WritePixels(const core::PixelArray& pixels) override;

 private:
  pictures::Picture& picture_;
  pictures::PictureSet& set_;
};

// Where a grid or polar study draws: the pixels (asked for again after
// events ran, so a picture closed meanwhile is not written to), showing a
// changed region, and the picture as the legend and the antenna patterns
// paint on it (null once it is gone). A study that asks more of its picture
// declares an interface of its own over this one.
class OverlayStudyTarget {
 public:
  virtual ~OverlayStudyTarget() = default;
  virtual StudyImage Pixels() = 0;
  virtual void Show(const CanvasRect& region) = 0;
  virtual pictures::OverlayWindow* Overlay() = 0;
};

// A picture of the set, drawn on with no window; `Painter()` is its overlay
// for what the run paints before and after the pixels. `Interface` is the
// study's target interface (this one's calls and the study's own, which a
// derived class adds over `picture_` and `overlay_`).
template <class Interface = OverlayStudyTarget>
class OverlayPictureTarget : public Interface {
 public:
  OverlayPictureTarget(pictures::Picture& picture, pictures::PictureSet& set)
      : picture_(picture), set_(set), overlay_(picture, set) {}
  StudyImage Pixels() override { return picture_.Closed() ? StudyImage{} : pictures::RasterImageOf(picture_.image); }
  void Show(const CanvasRect& region) override { set_.NotifyChanged(picture_, region); }
  pictures::OverlayWindow* Overlay() override { return picture_.Closed() ? nullptr : &overlay_; }
  pictures::PictureOverlay& Painter() { return overlay_; }

 protected:
  pictures::Picture& picture_;
  pictures::PictureSet& set_;
  pictures::PictureOverlay overlay_;
};

}  // namespace studies
