// The picture effects' commands and ports over the picture windows: the
// focus, a picture's frame, and new pictures merged from another.
#include <QPointer>

#include "apps/zvwirn/composition.h"
#include "mainwindow/ui/frmMain.h"
#include "overlays/effectports.h"
#include "overlays/reframe.h"
#include "overlays/ui/effectcommands.h"
#include "pictures/imagelib.h"
#include "pictures/ports.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"

namespace zvwirn {

namespace {

pictures::frmPic* WindowOf(pictures::OverlayWindow* window) {
  if (!window) return nullptr;
  for (pictures::frmPic* f : pictures::PictureWindows())
    if (&f->Overlays() == window) return f;
  return nullptr;
}

void SetFrame(pictures::PictureRecord& r, const geodesy::PictureFrame& f) {
  r.Pictype = f.Pictype;
  r.lon1 = f.lon1, r.lat1 = f.lat1, r.lon2 = f.lon2, r.lat2 = f.lat2;
  r.lon3 = f.lon3, r.lat3 = f.lat3, r.lon4 = f.lon4, r.lat4 = f.lat4;
}

}  // namespace

void BindPictureEffects(mainwindow::frmMain& main) {
  overlays::RegisterEffectCommands(main);
  overlays::EffectPortSet& p = overlays::EffectPorts();
  p.FocusPicture = [](pictures::OverlayWindow* window) {
    if (pictures::frmPic* f = WindowOf(window)) {
      f->activateWindow();
      f->Picture1->setFocus();
    }
  };
  p.SetPictureFrame = [](pictures::OverlayWindow* window, const geodesy::PictureFrame& frame) {
    if (pictures::frmPic* f = WindowOf(window)) SetFrame(f->Pic(), frame);
  };
  p.OpenMergedPicture = [](pictures::OverlayWindow* window, const geodesy::PictureFrame& frame,
                           const QString& description) {
    QPointer<pictures::frmPic> source = WindowOf(window);
    if (!source) return;
    QPointer<pictures::frmPic> target = pictures::OpenPictureFile(QString(), pictures::kQuadPicture);
    if (!target || !source) return;
    SetFrame(target->Pic(), frame);
    if (!description.isNull()) target->Pic().Source = description;
    target->Pic().dib.reset();
    target->Picture1->SetDrawingSize(frame.width, frame.height);
    target->Pic().dib = pictures::AllocDib(frame.width, frame.height);  // white
    target->PicCls();
    pictures::LayoutPictureWindow(target);
    MergePictureWindows(source, target, 0, false, false, true);
    if (target) target->Pic().PicIsNew = true;
  };
  // Fit to window makes its picture by the rotation.
  pictures::PicturePorts().RotatePicture = [](float angle, double scale) { overlays::RotatePicture(angle, scale); };
}

}  // namespace zvwirn
