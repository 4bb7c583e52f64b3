#pragma once
// A picture window as the network drawing sees it: its picture box Picture1
// with the painting operations the drawing needs, the floating label and icon
// controls of the units (Label4(i), Image1(i)), the six link line controls
// Line4(0..5) and the other overlay controls it hides. The picture window
// implements it; the network drawing (units, link lines, pattern overlays)
// is logic over it and is tested with a recording stand-in.
//
// Pixels with y downward; colours 0x00BBGGRR.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/pixelarray.h"
#include "pictures/picture.h"

namespace pictures {
class Picture;
}

namespace pictures {

// How a unit's label control looks.
struct UnitLabelLook {
  QString Caption;  // "&&" shows one ampersand
  QString FontName;
  double FontSize = 0;
  bool Bold = false;
  int32_t ForeColor = 0;
  int32_t BackColor = 0;
  bool Opaque = false;
};

class OverlayWindow {
 public:
  virtual ~OverlayWindow() = default;

  virtual const PictureRecord& Record() const = 0;
  // The picture of the set this paints on; null for a stand-in.
  virtual Picture* ShownPicture() { return nullptr; }
  // Size of Picture1 in pixels.
  virtual int32_t BoxWidth() const = 0;
  virtual int32_t BoxHeight() const = 0;
  // Paints the committed image back over everything painted since (PicCls).
  virtual void PicCls() = 0;
  virtual void Refresh() = 0;

  // ---- Painting into Picture1's image ----
  // The font of painted texts; the window's own font name (for large labels).
  virtual void SetPaintFont(const QString& name, double size, bool bold) = 0;
  virtual QString PaintFontName() const = 0;
  virtual double PaintFontSize() const = 0;
  virtual QString WindowFontName() const = 0;
  virtual double TextWidth(const QString& text) const = 0;
  virtual double TextHeight(const QString& text) const = 0;
  // A line from (x1, y1) up to, not including, (x2, y2), ends rounded to
  // whole pixels.
  virtual void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) = 0;
  // A filled box from (x1, y1) to (x2, y2), both corners included.
  virtual void PaintBox(double x1, double y1, double x2, double y2, int32_t color) = 0;
  // Text with its top-left corner at (x, y), no background.
  virtual void PaintText(double x, double y, const QString& text, int32_t color) = 0;
  // A filled circle with a one-pixel outline.
  virtual void PaintCircle(double x, double y, double radius, int32_t fill, int32_t outline) = 0;
  // A filled disc ANDed with the image (the mask pen): the image under it is
  // darkened by the colour, no outline.
  virtual void PaintMaskDisc(double x, double y, double radius, int32_t color) = 0;
  // One pixel.
  virtual void PaintPoint(double x, double y, int32_t color) = 0;
  // Unit icon k (element k of the icon list) with its top-left at whole pixel (x, y).
  virtual void PaintIcon(int icon, int32_t x, int32_t y) = 0;

  // ---- Painting for the map annotations (the defaults serve stand-ins) ----
  // A stroke of count points: the segments (x[0], y[0])-(x[1], y[1]),
  // (x[1], y[1])-(x[2], y[2]) ... each exactly as PaintLine draws it (the
  // window paints them through one painter).
  virtual void PaintPolyline(const double* x, const double* y, size_t count, int32_t color, int width) {
    for (size_t i = 1; i < count; ++i) PaintLine(x[i - 1], y[i - 1], x[i], y[i], color, width, false);
  }
  // The window's hidden scratch box (Picture3): grown to at least the
  // text's width and height in the paint font, rounded (it never shrinks),
  // the box from (0, 0) to (w, h) filled with boxColor, the text written
  // with its top-left at (0, 0) in textColor without anti-aliasing (so a
  // text pixel has exactly that colour); then the whole box read into
  // `pixels`, row 1 the top row. False when there is no scratch box or the
  // read failed.
  virtual bool ScratchLabelPixels(const QString& /*text*/, int32_t /*boxColor*/, int32_t /*textColor*/,
                                  core::PixelArray& /*pixels*/) {
    return false;
  }
  // Writes the window's map brightness (bri, percent).
  virtual void SetBri(float /*bri*/) {}
  // An unfilled circle, its outline of the width, solid or dotted (the
  // digipeater paths of APRS packets).
  virtual void PaintCircleStroke(double /*x*/, double /*y*/, double /*radius*/, int32_t /*color*/, int /*width*/,
                         bool /*dotted*/) {}
  // Brings the message label (Label1) to the front when it is shown.
  virtual void RaiseMessageLabel() {}

  // ---- Painting for the map objects (the defaults serve stand-ins) ----
  // The mask pen ANDs its colour with the picture (white leaves it as it
  // was, the alpha stays opaque); the copy pen replaces the pixels.
  // A stroke as PaintPolyline draws it, in either pen.
  virtual void PaintStroke(const double* x, const double* y, size_t count, int32_t color, int width, bool mask) {
    if (!mask) PaintPolyline(x, y, count, color, width);
  }
  // The inside of a ring of count vertices (even-odd rule), no outline.
  virtual void PaintRing(const double* /*x*/, const double* /*y*/, size_t /*count*/, int32_t /*color*/,
                         bool /*mask*/) {}
  // The outline of a circle, with a pen of that width.
  virtual void PaintCircleOutline(double /*x*/, double /*y*/, double /*radius*/, int32_t /*color*/, int /*width*/,
                                  bool /*mask*/) {}

  // ---- The unit icon list ----
  virtual int IconCount() const = 0;
  virtual int IconWidth(int icon) const = 0;
  virtual int IconHeight(int icon) const = 0;

  // ---- Unit controls Label4(i), Image1(i) ----
  // Highest unit index that has its two controls (0: none but the template).
  virtual int32_t UnitControlLastIndex() const = 0;
  // Hides both controls of unit i; its label is disabled too.
  virtual void HideUnit(int32_t unit) = 0;
  // Enables the label, gives it its look and auto-sizes it; its width.
  virtual double SetUnitLabel(int32_t unit, const UnitLabelLook& look) = 0;
  // Moves the label; a visible label comes to the front.
  virtual void PlaceUnitLabel(int32_t unit, double left, double top, bool visible) = 0;
  // Shows icon k of the list at (left, top) in front; k < 0 hides it.
  virtual void PlaceUnitIcon(int32_t unit, int icon, double left, double top) = 0;

  // ---- Line4(0..5) and the other overlay controls ----
  virtual void SetLinkLine(int index, double x1, double y1, double x2, double y2) = 0;
  // Shows or hides a link line; color >= 0 recolours it; a shown line comes to the front.
  virtual void ShowLinkLine(int index, bool visible, int32_t color = -1) = 0;
  // Hides the cursor and tool lines, point markers and the selection rectangle.
  virtual void HideToolOverlays() = 0;
};

// The open picture windows in window-list order. The picture windows set the
// lister when the first one is created; tests set their own.
std::vector<OverlayWindow*> OverlayWindows();
void SetOverlayWindowLister(std::function<std::vector<OverlayWindow*>()> lister);

}  // namespace pictures
