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

#include "pictures/picture.h"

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
