// The 3-D views' bindings: where the picture windows, the network drawing and
// the radio link window place marks on 3-D pictures, and the view record's
// defaults for a new project.
#include <QApplication>

#include <algorithm>

#include "apps/zvwirn/composition.h"
#include "network/ports.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "pictures/pictureset.h"
#include "pictures/ports.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"
#include "radiolink/ports.h"
#include "view3d/ports.h"
#include "view3d/stereo.h"
#include "view3d/ui/frm3Dpic.h"
#include "view3d/ui/frmAnimate.h"
#include "view3d/ui/unitviews.h"
#include "view3d/ui/stereomarks.h"
#include "view3d/unitview.h"
#include "view3d/view3dparams.h"

namespace zvwirn {

namespace {

// The window showing the picture; null when none does.
pictures::frmPic* WindowOf(const pictures::PictureRecord& picture) {
  for (pictures::frmPic* f : pictures::PictureWindows())
    if (&f->Pic() == &picture) return f;
  return nullptr;
}

// The picture's window sized to show its whole image, as far as the main
// window's area for child windows allows, and kept inside that area; a
// maximised window stays as it is.
void FitWindowToPicture(pictures::frmPic* f, int32_t width, int32_t height) {
  QWidget* frame = f->parentWidget();
  QWidget* area = frame ? frame->parentWidget() : nullptr;
  if (frame && (frame->isMaximized() || frame->isMinimized())) return;
  const QSize border = frame ? frame->size() - f->size() : QSize(0, 0);
  QSize size(width, height);
  if (area) size = size.boundedTo(area->size() - border);
  size = size.expandedTo(QSize(1, 1));
  if (!frame) {
    f->resize(size);
    return;
  }
  frame->resize(size + border);
  QPoint at = frame->pos();
  at.setX(std::max(0, std::min(at.x(), area->width() - frame->width())));
  at.setY(std::max(0, std::min(at.y(), area->height() - frame->height())));
  frame->move(at);
}

// The picture windows as the 3-D views use them: opening one for a new
// picture, laying it out around a new size, the stereo marks over it.
void BindView3DPictures() {
  view3d::Ports& p = view3d::View3DPorts();
  p.NewPictureWindow = [](int16_t pictype, int32_t width, int32_t height,
                          const QString& caption) -> pictures::Picture* {
    pictures::frmPic* f = pictures::OpenEmptyPicture(QString(), false);
    if (!f) return nullptr;
    f->Pic().Pictype = pictype;
    f->Picture1->SetDrawingSize(width, height);
    FitWindowToPicture(f, width, height);
    pictures::LayoutPictureWindow(f);
    if (!caption.isEmpty()) f->SetCaption(caption);
    return &f->Pic();
  };
  p.SetPictureSize = [](pictures::Picture& picture, int32_t width, int32_t height) {
    pictures::frmPic* f = WindowOf(picture);
    if (!f) return;
    // Laid out as while no job runs.
    const int16_t job = core::JobState();
    core::JobState() = -1;
    f->Picture1->SetDrawingSize(width, height);
    f->Picture1->setVisible(true);
    FitWindowToPicture(f, width, height);
    pictures::LayoutPictureWindow(f);
    core::JobState() = job;
  };
  p.ShowStereoMarks = [](pictures::PictureRecord& picture, bool shown, const view3d::StereoMarkPlaces& places) {
    pictures::frmPic* f = WindowOf(picture);
    if (!f) return;
    view3d::StereoMarks* marks = view3d::StereoMarks::Of(f->Picture1);
    marks->Place(places);
    marks->setVisible(shown);
    if (shown) marks->raise();
  };
  pictures::PictureWindowServices().Show3DPictureDialog = [](bool new3DPicture) {
    view3d::Show3DPictureDialog(QApplication::activeWindow(), new3DPicture);
  };
  radiolink::Ports& link = radiolink::RadiolinkPorts();
  link.DrawUnitView = [](QImage* image, std::function<void()> refresh, int16_t net, int16_t unitA, int16_t unitB,
                         float viewAngle, bool stereo, int16_t frames) {
    if (!image) {
      view3d::DrawUnitView(nullptr, net, unitA, unitB, viewAngle, stereo, frames);
      return;
    }
    view3d::ViewBox box;
    box.image = image;
    box.refresh = std::move(refresh);
    view3d::DrawUnitView(&box, net, unitA, unitB, viewAngle, stereo, frames);
  };
  link.DrawUnitViewFromLink = [](float viewAngle, int16_t unitA, int16_t unitB, int16_t net, bool stereo) {
    view3d::DrawUnitViewFromLink(viewAngle, unitA, unitB, net, stereo);
  };
  link.CloseAnimationWindow = [] { view3d::AnimateWindow()->close(); };
  link.PlayFlightFrames = [](double framesPerSecond) { view3d::PlayFlightFrames(framesPerSecond); };
  link.ShowViewOptions = [] { view3d::ShowUnitViewOptions(QApplication::activeWindow()); };
  pictures::PicturePorts().PlaceStereoCursor = [](pictures::PictureRecord& picture, float x, float y, int16_t delta,
                                                  bool relative) {
    view3d::PlaceStereoCursor(picture, x, y, float(delta), relative);
  };
  pictures::PictureWindowServices().DrawAnaglyph = [] {
    core::JobControlSink sink;
    view3d::DrawAnaglyph(sink);
  };
}

}  // namespace

void BindView3D() {
  BindView3DPictures();
  pictures::PicturePorts().LoadView3DParams = [](const pictures::PictureRecord& picture, float longitude,
                                                 float latitude, float elevation, float& x, float& y) {
    return view3d::LoadView3DParams(picture, longitude, latitude, elevation, x, y);
  };
  radiolink::RadiolinkPorts().PixelOn3DPicture = view3d::LoadView3DParams;
  // A new network starts the view record and the unit views' options afresh.
  network::NetworkPorts().ResetView3DParams = [] {
    view3d::SetView3DParams(false);
    view3d::ResetUnitViewOptions();
  };
}

}  // namespace zvwirn
