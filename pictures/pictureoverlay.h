#pragma once
// A picture of the set as the network drawing, the legends and the studies'
// finishing see a picture window (OverlayWindow), with no window: painting
// goes into the picture's image and the set hears of the change; a picture
// without a window has no unit label, icon or link line controls, so those
// do nothing; its scratch box for turned labels is an image of its own.
#include "pictures/overlaywindow.h"
#include "pictures/pictureset.h"
#include "pictures/surface.h"

#include <memory>

namespace pictures {

class PictureOverlay : public OverlayWindow {
 public:
  explicit PictureOverlay(Picture& picture, PictureSet& set = Pictures(), const QFont& font = QFont());

  Picture& Target() { return picture_; }
  // Tells the set's changed listeners about the region painted since the
  // last call (Refresh does the same).
  void Show();

  const PictureRecord& Record() const override { return picture_; }
  Picture* ShownPicture() override { return &picture_; }
  int32_t BoxWidth() const override { return picture_.Width(); }
  int32_t BoxHeight() const override { return picture_.Height(); }
  void PicCls() override;
  void Refresh() override { Show(); }

  Surface& Paint() override { return surface_; }
  void SetBri(float bri) override { picture_.bri = bri; }
  // A scratch box of its own (a picture has no window to hold one).
  bool ScratchLabelPixels(const QString& text, int32_t boxColor, int32_t textColor,
                          core::PixelArray& pixels) override {
    return ScratchLabelOnImage(scratch_, surface_.PaintFont(), text, boxColor, textColor, pixels);
  }

  int32_t UnitControlLastIndex() const override { return 0; }
  void HideUnit(int32_t) override {}
  double SetUnitLabel(int32_t, const UnitLabelLook&) override { return 0; }
  void PlaceUnitLabel(int32_t, double, double, bool) override {}
  void PlaceUnitIcon(int32_t, int, double, double) override {}
  void SetLinkLine(int, double, double, double, double) override {}
  void ShowLinkLine(int, bool, int32_t) override {}
  void HideToolOverlays() override {}

 private:
  // Kept alive while the overlay paints: a job painting on it lets events
  // through, and the window closed then takes its picture out of the set.
  std::shared_ptr<Picture> held_;
  Picture& picture_;
  PictureSet& set_;
  ImageSurface surface_;
  QImage scratch_;
};

}  // namespace pictures
