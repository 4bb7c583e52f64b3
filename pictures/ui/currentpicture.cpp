/*
 * Finds the window behind the picture set's current picture and carries out on it what other code
 * asks for: overlay access, redrawing and the keep question. The window is looked up afresh on
 * each call and may be missing, so the results have a value for that case. The remaining functions
 * make new pictures, or map a widget back to its picture.
 */
#include "pictures/ui/currentpicture.h"

#include <QLabel>
#include <QPointer>

#include "pictures/mapdraw.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/mapdrawing.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/picturewindowsize.h"
#include "pictures/unitclicks.h"

namespace pictures {

OverlayWindow* CurrentPictureOverlay() {
  frmPic* f = PictureWindowFor(Pictures().Current());
  return f ? &f->Overlays() : nullptr;
}

bool RedrawCurrentPicture() {
  frmPic* f = PictureWindowFor(Pictures().Current());
  return f && DrawMapPicture(f);
}

KeepOutcome AskKeepCurrentPicture(const QString& what) {
  frmPic* before = PictureWindowFor(Pictures().Current());
  if (!before) return kKeepNotKept;
  // The question may close the window. The guard then turns null, so a new window that happens to
  // get the old address is not taken for the old one.
  QPointer<frmPic> guard(before);
  if (AskKeepOverlay(before->Picture1, what)) return kKeepInPicture;
  frmPic* after = PictureWindowFor(Pictures().Current());
  return after && after != guard.data() ? kKeepInNewWindow : kKeepNotKept;
}

void ShowGeneratedPicture(const QImage& image, const QString& name, const QString& source, float lon1, float lat1,
                          float lon2, float lat2) {
  // The picture is made by the set (committed, new, not yet saved); the
  // window its added listener opens shows it. A generated view uses up an
  // untitled number as any new window does, and leaves the current picture
  // as it was.
  OpenPictureWindows();
  PictureSet& set = Pictures();
  // Remembered before set.New and put back after it, so a running job keeps its target.
  Picture* current = set.Current();
  ++UntitledPictureCount();
  geodesy::PictureFrame frame;
  frame.Pictype = kGeneratedView;
  frame.lon1 = lon1, frame.lat1 = lat1, frame.lon2 = lon2, frame.lat2 = lat2;
  Picture& picture = set.New(frame, image, source);
  picture.filename = name;
  set.SetCurrent(current);
  frmPic* window = PictureWindowFor(&picture);
  if (!window) return;
  window->SetCaption(name);
  LayoutPictureWindow(window);
  window->PicCentre();
  window->ShowPicture(false);
}

Picture* NewWhitePicture(const geodesy::PictureFrame& frame, const QString& description) {
  frmPic* target = OpenPictureFile(QString(), kQuadPicture);
  if (!target) return nullptr;
  Picture& p = target->Pic();
  p.SetFrame(frame);
  if (!description.isNull()) p.Source = description;
  p.dib.reset();
  target->Picture1->SetDrawingSize(frame.width, frame.height);
  // Allocated with the same width and height as the drawing surface sized just above.
  p.dib = AllocDib(frame.width, frame.height);  // white
  target->PicCls();
  FitWindowToDrawing(*target);
  LayoutPictureWindow(target);
  return &p;
}

bool DrawNewMapPicture() {
  // Set before the call, which gets no window to draw into.
  MapDrawingState().NewPictureMode = true;
  return DrawMapPicture(nullptr);
}

Picture* PictureOfWindow(QWidget* window) {
  auto* picture = qobject_cast<frmPic*>(window);
  return picture ? &picture->Pic() : nullptr;
}


}  // namespace pictures
