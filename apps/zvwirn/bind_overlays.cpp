// The overlays' ports over the picture windows: the active and the current
// picture window as the overlays draw on them, and the keep question.
#include "apps/zvwirn/composition.h"
#include "overlays/greyscale.h"
#include "overlays/ports.h"
#include "pictures/pixels.h"
#include "pictures/pointertools.h"
#include "terrain/ports.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/picturebox.h"

namespace zvwirn {

namespace {

pictures::frmPic* PictureWindowOf(pictures::OverlayWindow* window) {
  if (!window) return nullptr;
  for (pictures::frmPic* f : pictures::PictureWindows())
    if (&f->Overlays() == window) return f;
  return nullptr;
}

}  // namespace

void BindOverlayPorts() {
  overlays::Ports& p = overlays::OverlayPorts();
  p.ActivePictureWindow = []() -> pictures::OverlayWindow* {
    pictures::frmPic* f = pictures::ActivePictureWindow();
    return f ? &f->Overlays() : nullptr;
  };
  p.CurrentPicture = []() -> pictures::OverlayWindow* {
    pictures::frmPic* f = pictures::CurrentPicture();
    return f ? &f->Overlays() : nullptr;
  };
  p.SetCurrentPicture = [](pictures::OverlayWindow* window) {
    if (pictures::frmPic* f = PictureWindowOf(window)) pictures::SetCurrentPicture(f);
  };
  p.AskKeepOverlay = [](pictures::OverlayWindow* window, const QString& what) {
    pictures::frmPic* f = PictureWindowOf(window);
    return f && pictures::AskKeepOverlay(f->Picture1, what);
  };
  p.CommittedPixels = [](pictures::OverlayWindow* window, core::PixelArray& pixels) {
    pictures::frmPic* f = PictureWindowOf(window);
    return f && f->Pic().dib && pictures::CopyFreeImageToPixels(f->Pic().dib.get(), pixels, false);
  };
  p.WritePixels = [](pictures::OverlayWindow* window, const core::PixelArray& pixels) {
    if (pictures::frmPic* f = PictureWindowOf(window)) {
      pictures::WritePixelsToPictureBox(*f->Picture1, pixels);
      f->Picture1->update();
    }
  };
  p.PictureSelection = [](pictures::OverlayWindow* window, int32_t& left, int32_t& top, int32_t& width,
                          int32_t& height) {
    pictures::frmPic* f = PictureWindowOf(window);
    if (!f) return false;
    const pictures::SelectionRect s = f->Selection();
    left = s.Left, top = s.Top, width = s.Width, height = s.Height;
    return s.Shown;
  };
  p.SetMapmode = [](pictures::OverlayWindow* window, int16_t mapmode) {
    if (pictures::frmPic* f = PictureWindowOf(window)) f->Pic().Mapmode = mapmode;
  };
  // The map builder greys its new picture when asked to.
  terrain::TerrainPorts().GreyActivePicture = [] { overlays::GreyActivePicture(); };
}

}  // namespace zvwirn
