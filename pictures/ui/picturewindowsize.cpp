#include "pictures/ui/picturewindowsize.h"

#include <QScrollBar>

#include <algorithm>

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

void FollowPicture(frmPic& window) {
  const Picture& picture = window.Pic();
  const QImage& image = picture.image;
  if (image.isNull()) return;
  PictureBox* box = window.Picture1;
  const bool resized = box->size() != image.size();
  // A picture committed after its window was laid out (a drawing that ends
  // with its commit) gets the scroll bars its size needs then: the layout
  // shows them only over a committed image.
  const bool barsDue = picture.dib && ((window.HScroll1->isHidden() && image.width() > window.width()) ||
                                       (window.VScroll1->isHidden() && image.height() > window.height()));
  if (resized || box->isHidden() || barsDue) {
    box->SetDrawingSize(image.width(), image.height());
    box->setVisible(true);
    if (resized) FitWindowToPicture(&window, image.width(), image.height());
    LayoutPictureWindow(&window);
  }
  if (!picture.caption.isEmpty() && picture.caption != window.Caption()) window.SetCaption(picture.caption);
}

void FitWindowToDrawing(frmPic& window) {
  FitWindowToPicture(&window, window.Picture1->ScaleWidth(), window.Picture1->ScaleHeight());
}

QWidget* PictureBoxOf(const PictureRecord& picture) {
  frmPic* f = WindowShowing(picture);
  return f ? f->Picture1 : nullptr;
}

}  // namespace pictures
