#include "pictures/ui/picturewindowsize.h"

#include <algorithm>

#include "core/jobs.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"

namespace pictures {
namespace {

// The window sized to show its whole image, as far as the main window's
// area for child windows allows, and kept inside that area; a maximised or
// minimised window stays as it is.
void FitWindowToPicture(frmPic* f, int32_t width, int32_t height) {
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
  if (!area) return;
  QPoint at = frame->pos();
  at.setX(std::max(0, std::min(at.x(), area->width() - frame->width())));
  at.setY(std::max(0, std::min(at.y(), area->height() - frame->height())));
  frame->move(at);
}

frmPic* WindowShowing(const PictureRecord& picture) {
  for (frmPic* f : PictureWindows())
    if (static_cast<const PictureRecord*>(&f->Pic()) == &picture) return f;
  return nullptr;
}

}  // namespace

Picture* OpenPictureOfSize(int16_t pictype, int32_t width, int32_t height, const QString& caption) {
  frmPic* f = OpenEmptyPicture(QString(), false);
  if (!f) return nullptr;
  f->Pic().Pictype = pictype;
  f->Picture1->SetDrawingSize(width, height);
  FitWindowToPicture(f, width, height);
  LayoutPictureWindow(f);
  if (!caption.isEmpty()) f->SetCaption(caption);
  return &f->Pic();
}

void ShowPictureAtSize(Picture& picture, int32_t width, int32_t height) {
  frmPic* f = PictureWindowFor(&picture);
  if (!f) return;
  const int16_t job = core::JobState();
  core::JobState() = -1;
  f->Picture1->SetDrawingSize(width, height);
  f->Picture1->setVisible(true);
  FitWindowToPicture(f, width, height);
  LayoutPictureWindow(f);
  core::JobState() = job;
}

QWidget* PictureBoxOf(const PictureRecord& picture) {
  frmPic* f = WindowShowing(picture);
  return f ? f->Picture1 : nullptr;
}

}  // namespace pictures
