#include "pictures/ui/picturebox.h"

#include <QApplication>
#include <QPaintEvent>

#include <FreeImage.h>

#include <cmath>
#include <cstring>

#include "core/rounding.h"

namespace pictures {
namespace {

std::function<bool(PictureBox&)>& CommitHook() {
  static std::function<bool(PictureBox&)> hook;
  return hook;
}

// Rows of RGB32 pixels into a 24-bit bitmap of the same size (bottom row first there).
void ImageRowsToBitmap(const QImage& image, int32_t x0, int32_t y0, int32_t width, int32_t height, FIBITMAP* dib) {
  for (int32_t r = 0; r < height; ++r) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(image.constScanLine(y0 + r)) + x0;
    BYTE* out = FreeImage_GetScanLine(dib, unsigned(height - 1 - r));
    for (int32_t c = 0; c < width; ++c) {
      const uint32_t p = in[c];
      out[0] = BYTE(p);
      out[1] = BYTE(p >> 8);
      out[2] = BYTE(p >> 16);
      out += 3;
    }
  }
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_ = QImage(1, 1, QImage::Format_RGB32);
  image_.fill(backColor_);
}

void PictureBox::SetDrawingSize(int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width != image_.width() || height != image_.height()) {
    QImage fresh(width, height, QImage::Format_RGB32);
    fresh.fill(backColor_);
    QPainter p(&fresh);
    p.drawImage(0, 0, image_);
    p.end();
    image_ = std::move(fresh);
  }
  if (size() != QSize(width, height)) resize(width, height);
  update();
}

void PictureBox::SetPicture(const QImage& picture) {
  picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  if (picture_.isNull()) return;
  if (autoSize_) SetDrawingSize(picture_.width(), picture_.height());
  Cls();
}

void PictureBox::Cls() {
  image_.fill(backColor_);
  if (!picture_.isNull()) {
    QPainter p(&image_);
    p.drawImage(0, 0, picture_);
  }
  update();
}

QColor PictureBox::ToQColor(uint32_t rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }

std::unique_ptr<QPainter, std::function<void(QPainter*)>> PictureBox::Painter() {
  auto* painter = new QPainter(&image_);
  painter->setPen(ToQColor(foreColor_));
  return {painter, [this](QPainter* p) {
            p->end();
            delete p;
            update();
          }};
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.drawImage(event->rect().topLeft(), image_, event->rect());
}

bool CopyPictureBoxToFreeImage(PictureBox& box, Dib& bitmap, int32_t x, int32_t y, int32_t width, int32_t height) {
  box.SetAutoRedraw(true);
  if (height == 0) {
    x = y = 0;
    width = box.ScaleWidth();
    height = box.ScaleHeight();
  }
  // A previous bitmap of the same size and depth takes the copy in place:
  // nothing can fail then, and a commit of a large unchanged picture makes
  // no new allocation.
  FIBITMAP* previous = bitmap.get();
  const bool reuse = previous && FreeImage_GetBPP(previous) == 24 && FreeImage_GetImageType(previous) == FIT_BITMAP &&
                     int32_t(FreeImage_GetWidth(previous)) == width && int32_t(FreeImage_GetHeight(previous)) == height &&
                     FreeImage_HasPixels(previous);
  const QRect whole(x, y, width, height);
  if (reuse && whole == whole.intersected(box.Image().rect())) {
    ImageRowsToBitmap(box.Image(), x, y, width, height, previous);
    return true;
  }
  Dib fresh = AllocDib(width, height);
  if (!fresh) return false;
  // The part of the region that lies on the box is copied; the rest stays white.
  const QRect region = QRect(x, y, width, height).intersected(box.Image().rect());
  if (!region.isEmpty()) {
    if (region == QRect(x, y, width, height)) {
      ImageRowsToBitmap(box.Image(), x, y, width, height, fresh.get());
    } else {
      QImage white(width, height, QImage::Format_RGB32);
      white.fill(Qt::white);
      QPainter p(&white);
      p.drawImage(region.topLeft() - QPoint(x, y), box.Image(), region);
      p.end();
      ImageRowsToBitmap(white, 0, 0, width, height, fresh.get());
    }
  }
  bitmap = std::move(fresh);
  return true;
}

Dib PictureBoxBitmap(const PictureBox& box) {
  Dib dib = AllocDib(box.ScaleWidth(), box.ScaleHeight());
  if (dib) ImageRowsToBitmap(box.Image(), 0, 0, box.ScaleWidth(), box.ScaleHeight(), dib.get());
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
    const bool inPlace = sameSize && box.Image().format() == QImage::Format_RGB32;
    QImage image = inPlace ? std::move(box.Image()) : QImage(w, h, QImage::Format_RGB32);
    if (!image.isNull()) {
      if (FreeImage_GetBPP(bitmap) == 24 && FreeImage_GetImageType(bitmap) == FIT_BITMAP) {
        for (int32_t r = 0; r < h; ++r) {
          const BYTE* in = FreeImage_GetScanLine(bitmap, unsigned(h - 1 - r));
          uint32_t* out = reinterpret_cast<uint32_t*>(image.scanLine(r));
          for (int32_t c = 0; c < w; ++c, in += 3) out[c] = 0xFF000000u | (uint32_t(in[2]) << 16) | (uint32_t(in[1]) << 8) | in[0];
        }
        ok = true;
      } else if (Dib rgba{FreeImage_ConvertTo32Bits(bitmap)}) {
        // Any other depth through the library's own reading of its header and palette.
        for (int32_t r = 0; r < h; ++r) {
          const uint32_t* in = reinterpret_cast<const uint32_t*>(FreeImage_GetScanLine(rgba.get(), unsigned(h - 1 - r)));
          uint32_t* out = reinterpret_cast<uint32_t*>(image.scanLine(r));
          for (int32_t c = 0; c < w; ++c) out[c] = 0xFF000000u | in[c];
        }
        ok = true;
      }
    }
    if (!ok && inPlace) box.Image() = std::move(image);
    if (ok) {
      if (!sameSize) {
        QCoreApplication::processEvents();
        box.SetDrawingSize(w, h);
        QCoreApplication::processEvents();
      }
      box.Image() = std::move(image);
      box.update();
    }
  }
  box.SetAutoRedraw(true);
  if (!ok) box.Cls();
  return ok;
}

void SetPictureWindowCommitHook(std::function<bool(PictureBox&)> hook) { CommitHook() = std::move(hook); }

void CommitPictureBoxImage(PictureBox& box) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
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

void PaintImageOnPictureBox(PictureBox& box, const QImage& image, int32_t x, int32_t y) {
  QPainter p(&box.Image());
  p.drawImage(x, y, image);
  p.end();
  box.update();
}

namespace {

QPen LinePen(uint32_t color, int width, Qt::PenStyle style) {
  return QPen(PictureBox::ToQColor(color), std::max(width, 1), style, width > 1 ? Qt::RoundCap : Qt::SquareCap);
}

// One line from a up to, not including, b with the painter's pen.
void DrawLineStep(QPainter& p, QPoint a, QPoint b) {
  if (a == b) return;
  // The end pixel itself is not set: the line stops one step short of it.
  // Wide pens have round ends, so even a line of one step leaves a dot.
  const int dx = b.x() - a.x(), dy = b.y() - a.y();
  const int steps = std::max(std::abs(dx), std::abs(dy));
  const QPointF last(a.x() + double(dx) * (steps - 1) / steps, a.y() + double(dy) * (steps - 1) / steps);
  if (steps == 1) p.drawPoint(a);
  else p.drawLine(QPointF(a), last);
}

QPoint Rounded(float x, float y) { return QPoint(core::RoundHalfEven(x), core::RoundHalfEven(y)); }

}  // namespace

void DrawLineOnPictureBox(PictureBox& box, float x1, float y1, float x2, float y2, uint32_t color, int width,
                          Qt::PenStyle style) {
  const QPoint a = Rounded(x1, y1), b = Rounded(x2, y2);
  if (a == b) return;
  QPainter p(&box.Image());
  p.setPen(LinePen(color, width, style));
  DrawLineStep(p, a, b);
  p.end();
  box.update();
}

void DrawPolylineOnPictureBox(PictureBox& box, const double* x, const double* y, size_t count, uint32_t color,
                              int width) {
  if (count < 2) return;
  QPainter p(&box.Image());
  p.setPen(LinePen(color, width, Qt::SolidLine));
  for (size_t i = 1; i < count; ++i)
    DrawLineStep(p, Rounded(float(x[i - 1]), float(y[i - 1])), Rounded(float(x[i]), float(y[i])));
  p.end();
  box.update();
}

ImageSaveStatus SavePictureBoxImage(const PictureBox& box, const QString& path, const ImageOptions& options) {
  Dib dib = PictureBoxBitmap(box);
  return SaveBitmapImage(dib.get(), path, options);
}

bool ReadPictureBoxPixels(const PictureBox& box, core::PixelArray& pixels, bool bottomUp) {
  const int32_t w = box.ScaleWidth(), h = box.ScaleHeight();
  core::PixelArray fresh;
  if (!fresh.Allocate(w, h)) return false;
  for (int32_t r = 0; r < h; ++r) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(box.Image().constScanLine(r));
    uint32_t* out = fresh.Row(bottomUp ? h - r : r + 1);
    for (int32_t c = 0; c < w; ++c) out[c] = in[c] & 0x00FFFFFFu;
  }
  pixels = std::move(fresh);
  return true;
}

bool WritePixelsToPictureBox(PictureBox& box, const core::PixelArray& pixels) {
  if (pixels.empty()) return false;
  const int32_t w = std::min(pixels.width(), box.ScaleWidth());
  const int32_t h = std::min(pixels.height(), box.ScaleHeight());
  for (int32_t r = 0; r < h; ++r) {
    const uint32_t* in = pixels.Row(r + 1);
    uint32_t* out = reinterpret_cast<uint32_t*>(box.Image().scanLine(r));
    for (int32_t c = 0; c < w; ++c) out[c] = 0xFF000000u | in[c];
  }
  box.update();
  return true;
}

}  // namespace pictures
