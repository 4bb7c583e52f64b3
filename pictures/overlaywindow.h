#pragma once
// A picture window as the network drawing sees it: its picture box Picture1
// with the Surface that paints into it, the floating label and icon controls
// of the units (Label4(i), Image1(i)), the six link line controls Line4(0..5)
// and the other overlay controls it hides. The picture window implements it;
// the network drawing (units, link lines, pattern overlays) is logic over it
// and is tested with a stand-in that paints on a RecordingSurface.
//
// Pixels with y downward; colours 0x00BBGGRR.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/pixelarray.h"
#include "pictures/picture.h"
#include "pictures/surface.h"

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

  // The surface that paints into Picture1's image (every painted line, box,
  // text, circle, point, icon and stroke goes through it).
  virtual Surface& Paint() = 0;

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
  // Brings the message label (Label1) to the front when it is shown.
  virtual void RaiseMessageLabel() {}
  // Hides the message label.
  virtual void HideMessageLabel() {}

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

// Hides every unit, link and tool overlay of every picture window and paints
// the committed image back.
void ClearPictureOverlays();
// The same for a window left open beside a running job (the object editor):
// the picture the job draws on is left alone, since what the job drew there
// so far is not committed yet and would be lost while the job went on.
void ClearPictureOverlaysBesideJob();
// Hides the link lines Line4(0..5) of one window.
void HideLinkLines(OverlayWindow& window);
// Hides every picture window's message label and forgets when one was shown
// (PictureLabelShownTime).
void HidePictureLabels();

}  // namespace pictures
