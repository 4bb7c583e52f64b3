/*
 * Keeps a drawing in an image and shows it pixel for pixel in a widget. Drawing code writes into
 * that image and then asks for a repaint; paintEvent only copies the exposed part. Behind the
 * drawing stands an optional picture, which Cls puts back and which a commit replaces with the
 * current drawing. The free functions move pixels between the box, FreeImage bitmaps and pixel
 * arrays, or draw on the image directly.
 */
#include "pictures/ui/picturebox.h"

#include <QApplication>
#include <QPaintEvent>

#include <FreeImage.h>

#include <cmath>
#include <cstring>

#include "core/rounding.h"
#include "pictures/pixels.h"
#include "pictures/surface.h"

namespace pictures {
namespace {

// One hook shared by all boxes, built at first use so that it can be set at any point of start-up.
std::function<bool(PictureBox&)>& CommitHook() {
  static std::function<bool(PictureBox&)> hook;
  return hook;
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  // Qt doesn't erase the widget before paintEvent, so the image has to cover it; SetDrawingSize
  // gives both the same size.
  setAttribute(Qt::WA_OpaquePaintEvent);
  own_ = QImage(1, 1, QImage::Format_RGB32);
  own_.fill(backColor_);
}

// The pixels on show move along: they replace what the newly bound image held, and null goes back
// to own_. Only the pointer is kept, so a bound image must live until another is bound, as its
// pixels are read here once more.
void PictureBox::BindImage(QImage* image) {
  QImage* next = image ? image : &own_;
  if (next == image_) return;
  QImage shown = *image_;
  image_ = next;
  *image_ = std::move(shown);
  update();
}

// Keeps the drawing at the top left. Going from 100 x 50 to 120 x 40 adds 20 background columns
// and drops the lowest 10 rows.
void PictureBox::SetDrawingSize(int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width != image_->width() || height != image_->height()) {
    QImage fresh(width, height, QImage::Format_RGB32);
    fresh.fill(backColor_);
    QPainter p(&fresh);
    p.drawImage(0, 0, *image_);
    p.end();
    *image_ = std::move(fresh);
  }
  // Checked apart from the image, since a bound image can have the new size while the widget does
  // not.
  if (size() != QSize(width, height)) resize(width, height);
  update();
}

void PictureBox::SetPicture(const QImage& picture) {
  picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  // A null picture only removes the background; the drawing stays until the next Cls.
  if (picture_.isNull()) return;
  if (autoSize_) SetDrawingSize(picture_.width(), picture_.height());
  Cls();
}

void PictureBox::Cls() {
  // After a commit picture_ can share its pixels with the drawing; fill detaches the image first,
  // so the picture survives.
  image_->fill(backColor_);
  if (!picture_.isNull()) {
    QPainter p(image_);
    p.drawImage(0, 0, picture_);
  }
  update();
}

// Red is the low byte: 0x00C08040 gives red 0x40, green 0x80, blue 0xC0.
QColor PictureBox::ToQColor(uint32_t rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }

// The repaint is asked for when the returned pointer is released, which must happen before the box
// or its image goes away.
std::unique_ptr<QPainter, std::function<void(QPainter*)>> PictureBox::Painter() {
  auto* painter = new QPainter(image_);
  painter->setPen(ToQColor(foreColor_));
  return {painter, [this](QPainter* p) {
            p->end();
            delete p;
            update();
          }};
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.drawImage(event->rect().topLeft(), *image_, event->rect());
}

bool CopyPictureBoxToFreeImage(PictureBox& box, Dib& bitmap, int32_t x, int32_t y, int32_t width, int32_t height) {
  box.SetAutoRedraw(true);
  return ImageToBitmap(box.Image(), bitmap, x, y, width, height);
}

Dib PictureBoxBitmap(const PictureBox& box) {
  Dib dib;
  ImageToBitmap(box.Image(), dib);
  return dib;
}

bool CopyFreeImageToPictureBox(PictureBox& box, FIBITMAP* bitmap) {
  const int32_t w = bitmap ? int32_t(FreeImage_GetWidth(bitmap)) : 0;
  const int32_t h = bitmap ? int32_t(FreeImage_GetHeight(bitmap)) : 0;
  bool ok = false;
  if (w > 0 && h > 0 && FreeImage_HasPixels(bitmap)) {
    if (box.HasPicture()) box.SetPicture(QImage());
    // The box's own image takes the pixels when it has the size already.
    const bool sameSize = box.ScaleWidth() == w && box.ScaleHeight() == h;
    // Moving the image out leaves the box without a usable one until it is put back below, even
    // when the conversion fails.
    QImage image = sameSize ? std::move(box.Image()) : QImage();
    ok = BitmapToImage(bitmap, image);
    if (ok && !sameSize) {
      // Event handlers run around the resize while the new pixels are still held locally, so the
      // box must outlive them.
      QCoreApplication::processEvents();
      box.SetDrawingSize(w, h);
      QCoreApplication::processEvents();
    }
    if (ok || sameSize) box.Image() = std::move(image);
    if (ok) box.update();
  }
  box.SetAutoRedraw(true);
  if (!ok) box.Cls();
  return ok;
}

void SetPictureWindowCommitHook(std::function<bool(PictureBox&)> hook) { CommitHook() = std::move(hook); }

void CommitPictureBoxImage(PictureBox& box) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  // A hook that returns true has done the commit itself; otherwise the drawing becomes the picture
  // that Cls restores.
  if (!(CommitHook() && CommitHook()(box))) box.SetPicture(box.Image());
  QApplication::restoreOverrideCursor();
}

void StretchPictureBox(const PictureBox& source, PictureBox& target, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                       int32_t tx, int32_t ty, int32_t tw, int32_t th) {
  QPainter p(&target.Image());
  p.drawImage(QRect(tx, ty, tw, th), source.Image(), QRect(sx, sy, sw, sh));
  p.end();
  target.update();
}

// Changes the drawing, not the picture behind it, so the next Cls wipes it unless it was
// committed.
void PaintImageOnPictureBox(PictureBox& box, const QImage& image, int32_t x, int32_t y) {
  QPainter p(&box.Image());
  p.drawImage(x, y, image);
  p.end();
  box.update();
}

void DrawLineOnPictureBox(PictureBox& box, float x1, float y1, float x2, float y2, uint32_t color, int width,
                          Qt::PenStyle style) {
  PaintLineOnImage(box.Image(), x1, y1, x2, y2, color, width, style);
  box.update();
}

void DrawPolylineOnPictureBox(PictureBox& box, const double* x, const double* y, size_t count, uint32_t color,
                              int width) {
  PaintPolylineOnImage(box.Image(), x, y, count, color, width);
  box.update();
}

ImageSaveStatus SavePictureBoxImage(const PictureBox& box, const QString& path, const ImageOptions& options) {
  Dib dib = PictureBoxBitmap(box);
  return SaveBitmapImage(dib.get(), path, options);
}

bool ReadPictureBoxPixels(const PictureBox& box, core::PixelArray& pixels, bool bottomUp) {
  return CopyImageToPixels(box.Image(), pixels, bottomUp);
}

bool WritePixelsToPictureBox(PictureBox& box, const core::PixelArray& pixels) {
  if (!CopyPixelsToImage(pixels, box.Image())) return false;
  box.update();
  return true;
}

}  // namespace pictures
