// The terrain studies' bindings (visual, Fresnel, horizon, height above
// average terrain, bearings): the current picture's committed pixels for the
// Fresnel study and writing pixels back onto its drawing.
#include "apps/zvwirn/composition.h"
#include "pictures/pixels.h"
#include "pictures/pointertools.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "studies/ports.h"

namespace zvwirn {

void BindTerrainStudies() {
  using pictures::frmPic;
  studies::Ports& p = studies::StudyPorts();
  p.CurrentPictureCommittedPixels = [](core::PixelArray& pixels) {
    frmPic* f = pictures::CurrentPicture();
    return f && f->Pic().dib && pictures::CopyFreeImageToPixels(f->Pic().dib.get(), pixels, false);
  };
  p.WriteCurrentPicturePixels = [](const core::PixelArray& pixels) {
    if (frmPic* f = pictures::CurrentPicture()) {
      pictures::WritePixelsToPictureBox(*f->Picture1, pixels);
      f->Picture1->update();
    }
  };
}

}  // namespace zvwirn
