#pragma once
// The picture window's side of the network drawing: OverlayWindow over a
// frmPic's Picture1, Label4, Image1 and Line4.
#include "pictures/overlaywindow.h"
#include "pictures/surface.h"

namespace pictures {

class frmPic;

// Makes every painted text (pictures::PaintedText, pictures without a window
// too) keep the reading order of the right-to-left program: one that begins
// with a number or a Latin letter (a position such as 47, the degree word,
// 30') is isolated left to right, one that begins right to left stays.
void SetPictureTextRule();

class frmPicOverlays : public OverlayWindow {
 public:
  explicit frmPicOverlays(frmPic& window);

  const PictureRecord& Record() const override;
  Picture* ShownPicture() override;
  int32_t BoxWidth() const override;
  int32_t BoxHeight() const override;
  void PicCls() override;
  void Refresh() override;

  Surface& Paint() override;
  bool ScratchLabelPixels(const QString& text, int32_t boxColor, int32_t textColor,
                          core::PixelArray& pixels) override;
  void SetBri(float bri) override;
  void RaiseMessageLabel() override;
  void HideMessageLabel() override;

  int32_t UnitControlLastIndex() const override;
  void HideUnit(int32_t unit) override;
  double SetUnitLabel(int32_t unit, const UnitLabelLook& look) override;
  void PlaceUnitLabel(int32_t unit, double left, double top, bool visible) override;
  void PlaceUnitIcon(int32_t unit, int icon, double left, double top) override;

  void SetLinkLine(int index, double x1, double y1, double x2, double y2) override;
  void ShowLinkLine(int index, bool visible, int32_t color) override;
  void HideToolOverlays() override;

 private:
  // Paints into Picture1's image and has the box repainted after every call.
  class WindowSurface : public ImageSurface {
   public:
    WindowSurface(frmPic& window, const QFont& font);
    void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) override;
    void PaintBox(double x1, double y1, double x2, double y2, int32_t color) override;
    void PaintText(double x, double y, const QString& text, int32_t color) override;
    void PaintCircle(double x, double y, double radius, int32_t fill, int32_t outline) override;
    void PaintMaskDisc(double x, double y, double radius, int32_t color) override;
    void PaintPoint(double x, double y, int32_t color) override;
    void PaintIcon(int icon, int32_t x, int32_t y) override;
    void PaintPolyline(const double* x, const double* y, size_t count, int32_t color, int width) override;
    void PaintStroke(const double* x, const double* y, size_t count, int32_t color, int width, bool mask) override;
    void PaintRing(const double* x, const double* y, size_t count, int32_t color, bool mask) override;
    void PaintCircleOutline(double x, double y, double radius, int32_t color, int width, bool mask) override;
    void PaintCircleStroke(double x, double y, double radius, int32_t color, int width, bool dotted) override;

   private:
    void Repaint();
    frmPic& w_;
  };
  frmPic& w_;
  WindowSurface surface_;
};

}  // namespace pictures
