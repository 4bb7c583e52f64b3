#pragma once
// A picture of the set as the network drawing, the legends and the studies'
// finishing see a picture window (OverlayWindow), with no window: painting
// goes into the picture's image and the set hears of the change; a picture
// without a window has no unit label, icon or link line controls, so those
// do nothing; its scratch box for turned labels is an image of its own.
#include "pictures/overlaywindow.h"
#include "pictures/pictureset.h"
#include "pictures/surface.h"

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

  void SetPaintFont(const QString& name, double size, bool bold) override { surface_.SetPaintFont(name, size, bold); }
  QString PaintFontName() const override { return surface_.PaintFontName(); }
  double PaintFontSize() const override { return surface_.PaintFontSize(); }
  QString WindowFontName() const override { return surface_.WindowFontName(); }
  double TextWidth(const QString& text) const override { return surface_.TextWidth(text); }
  double TextHeight(const QString& text) const override { return surface_.TextHeight(text); }
  void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) override {
    surface_.PaintLine(x1, y1, x2, y2, color, width, dotted);
  }
  void PaintBox(double x1, double y1, double x2, double y2, int32_t color) override {
    surface_.PaintBox(x1, y1, x2, y2, color);
  }
  void PaintText(double x, double y, const QString& text, int32_t color) override {
    surface_.PaintText(x, y, text, color);
  }
  void PaintCircle(double x, double y, double radius, int32_t fill, int32_t outline) override {
    surface_.PaintCircle(x, y, radius, fill, outline);
  }
  void PaintMaskDisc(double x, double y, double radius, int32_t color) override {
    surface_.PaintMaskDisc(x, y, radius, color);
  }
  void PaintPoint(double x, double y, int32_t color) override { surface_.PaintPoint(x, y, color); }
  void PaintIcon(int icon, int32_t x, int32_t y) override { surface_.PaintIcon(icon, x, y); }
  void PaintPolyline(const double* x, const double* y, size_t count, int32_t color, int width) override {
    surface_.PaintPolyline(x, y, count, color, width);
  }
  void SetBri(float bri) override { picture_.bri = bri; }
  void PaintStroke(const double* x, const double* y, size_t count, int32_t color, int width, bool mask) override {
    surface_.PaintStroke(x, y, count, color, width, mask);
  }
  void PaintRing(const double* x, const double* y, size_t count, int32_t color, bool mask) override {
    surface_.PaintRing(x, y, count, color, mask);
  }
  void PaintCircleOutline(double x, double y, double radius, int32_t color, int width, bool mask) override {
    surface_.PaintCircleOutline(x, y, radius, color, width, mask);
  }
  void PaintCircleStroke(double x, double y, double radius, int32_t color, int width, bool dotted) override {
    surface_.PaintCircleStroke(x, y, radius, color, width, dotted);
  }
  // A scratch box of its own (a picture has no window to hold one).
  bool ScratchLabelPixels(const QString& text, int32_t boxColor, int32_t textColor,
                          core::PixelArray& pixels) override {
    return ScratchLabelOnImage(scratch_, surface_.PaintFont(), text, boxColor, textColor, pixels);
  }

  int IconCount() const override { return surface_.IconCount(); }
  int IconWidth(int icon) const override { return surface_.IconWidth(icon); }
  int IconHeight(int icon) const override { return surface_.IconHeight(icon); }

  int32_t UnitControlLastIndex() const override { return 0; }
  void HideUnit(int32_t) override {}
  double SetUnitLabel(int32_t, const UnitLabelLook&) override { return 0; }
  void PlaceUnitLabel(int32_t, double, double, bool) override {}
  void PlaceUnitIcon(int32_t, int, double, double) override {}
  void SetLinkLine(int, double, double, double, double) override {}
  void ShowLinkLine(int, bool, int32_t) override {}
  void HideToolOverlays() override {}

 private:
  Picture& picture_;
  PictureSet& set_;
  ImageSurface surface_;
  QImage scratch_;
};

}  // namespace pictures
