// The 3-D views' bindings: where the picture windows, the network drawing and
// the radio link window place marks on 3-D pictures, and the view record's
// defaults for a new project.
#include <QApplication>

#include "apps/zvwirn/composition.h"
#include "network/ports.h"
#include "pictures/pixels.h"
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

pictures::frmPic* WindowOf(const pictures::PictureRecord* picture) {
  if (!picture) return nullptr;
  for (pictures::frmPic* f : pictures::PictureWindows())
    if (&f->Pic() == picture) return f;
  return nullptr;
}

// The picture windows as the 3-D views use them.
void BindView3DPictures() {
  view3d::Ports& p = view3d::View3DPorts();
  p.CurrentPicture = []() -> pictures::PictureRecord* {
    pictures::frmPic* f = pictures::CurrentPicture();
    return f ? &f->Pic() : nullptr;
  };
  p.SetCurrentPicture = [](pictures::PictureRecord* picture) { pictures::SetCurrentPicture(WindowOf(picture)); };
  p.NewPictureWindow = [](int16_t pictype, int32_t width, int32_t height) -> pictures::PictureRecord* {
    pictures::frmPic* f = pictures::OpenEmptyPicture(QString(), false);
    if (!f) return nullptr;
    f->Pic().Pictype = pictype;
    f->Picture1->SetDrawingSize(width, height);
    pictures::LayoutPictureWindow(f);
    return &f->Pic();
  };
  p.PictureSize = [](pictures::PictureRecord* picture, int32_t& width, int32_t& height) {
    pictures::frmPic* f = WindowOf(picture);
    if (!f) return false;
    width = f->Picture1->ScaleWidth();
    height = f->Picture1->ScaleHeight();
    return true;
  };
  p.CommittedPixels = [](pictures::PictureRecord* picture, core::PixelArray& pixels, bool bottomUp) {
    pictures::frmPic* f = WindowOf(picture);
    return f && f->Pic().dib && pictures::CopyFreeImageToPixels(f->Pic().dib.get(), pixels, bottomUp);
  };
  p.ShownPixels = [](pictures::PictureRecord* picture, core::PixelArray& pixels) {
    pictures::frmPic* f = WindowOf(picture);
    if (!f) return false;
    return pictures::CopyImageToPixels(f->Picture1->Image(), pixels);
  };
  p.WritePixels = [](pictures::PictureRecord* picture, const core::PixelArray& pixels) {
    if (pictures::frmPic* f = WindowOf(picture)) pictures::WritePixelsToPictureBox(*f->Picture1, pixels);
  };
  p.CommitPicture = [](pictures::PictureRecord* picture) {
    if (pictures::frmPic* f = WindowOf(picture)) pictures::CommitPictureBoxImage(*f->Picture1);
  };
  p.ShowStereoMarks = [](pictures::PictureRecord& picture, bool shown, const view3d::StereoMarkPlaces& places) {
    pictures::frmPic* f = WindowOf(&picture);
    if (!f) return;
    view3d::StereoMarks* marks = view3d::StereoMarks::Of(f->Picture1);
    marks->Place(places);
    marks->setVisible(shown);
    if (shown) marks->raise();
  };
  p.ActivePicture = []() -> pictures::PictureRecord* {
    pictures::frmPic* f = pictures::ActivePictureWindow();
    return f ? &f->Pic() : nullptr;
  };
  p.SetCaption = [](pictures::PictureRecord* picture, const QString& caption) {
    if (pictures::frmPic* f = WindowOf(picture)) f->SetCaption(caption);
  };
  p.SetPictureSize = [](pictures::PictureRecord* picture, int32_t width, int32_t height) {
    if (pictures::frmPic* f = WindowOf(picture)) {
      f->Picture1->SetDrawingSize(width, height);
      pictures::LayoutPictureWindow(f);
    }
  };
  p.UnloadImage = [](pictures::PictureRecord* picture) {
    if (pictures::frmPic* f = WindowOf(picture)) {
      const int32_t w = f->Picture1->ScaleWidth(), h = f->Picture1->ScaleHeight();
      f->PicLoad(QString());
      f->Picture1->SetDrawingSize(w, h);
      f->Picture1->setVisible(true);
    }
  };
  p.DrawingImage = [](pictures::PictureRecord* picture) {
    pictures::frmPic* f = WindowOf(picture);
    if (!f) return studies::StudyImage{};
    QImage& image = f->Picture1->Image();
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    return studies::StudyImage{reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
                               static_cast<int32_t>(image.bytesPerLine() / 4)};
  };
  p.RefreshPicture = [](pictures::PictureRecord* picture) {
    if (pictures::frmPic* f = WindowOf(picture)) f->Picture1->update();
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
  pictures::PictureWindowServices().DrawAnaglyph = [] { view3d::DrawAnaglyph(); };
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
