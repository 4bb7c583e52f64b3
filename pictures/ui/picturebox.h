#pragma once
// The picture box: a drawing surface over a QImage, used by the picture
// window's Picture1 and by every other drawing box. It keeps what the window
// library's picture box keeps: a pixel scale, persistent drawing (the
// persistent image, which repaints the box), a background picture that Cls
// returns to, automatic sizing to an assigned picture, and the pen colour.
// Beside it, the transfers of whole pictures between a box, an image bitmap
// and a pixel array, and the small drawing helpers of the other subsystems.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/pixelarray.h"
#include "pictures/imagelib.h"

namespace pictures {

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  // The drawing area in pixels (the whole widget: the box has no border).
  int32_t ScaleWidth() const { return image_->width(); }
  int32_t ScaleHeight() const { return image_->height(); }
  // Gives the drawing area a new size: the persistent image is cut or
  // extended with the back colour, the widget resized.
  void SetDrawingSize(int32_t width, int32_t height);

  // Persistent drawing on: drawing goes into Image(), which repaints the box.
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool on) { autoRedraw_ = on; }
  // While on, assigning a Picture resizes the box to it.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on) { autoSize_ = on; }

  // The persistent image: what the box shows, drawings included. RGB32
  // (0xFFRRGGBB per pixel).
  QImage& Image() { return *image_; }
  const QImage& Image() const { return *image_; }
  // Keeps the persistent image in an image held elsewhere (a picture
  // window's picture) instead of the box's own; null goes back to its own.
  // The image bound to takes what the box shows, so nothing shown changes.
  void BindImage(QImage* image);
  // The background picture; Cls clears the drawing back to it.
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  bool HasPicture() const { return !picture_.isNull(); }

  // Pen colour of lines (a window-library colour value: red in the low byte).
  uint32_t ForeColor() const { return foreColor_; }
  void SetForeColor(uint32_t color) { foreColor_ = color; }
  QColor BackColor() const { return backColor_; }
  void SetBackColor(const QColor& color) { backColor_ = color; }

  // Clears the drawing back to the background picture (the back colour
  // where there is none) and repaints.
  void Cls();
  // A painter on the persistent image with the box's pen; repaint follows
  // when it is destroyed.
  std::unique_ptr<QPainter, std::function<void(QPainter*)>> Painter();

  // Window-library colour value (red low) to a QColor and back.
  static QColor ToQColor(uint32_t rgb);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage own_;
  QImage* image_ = &own_;
  QImage picture_;
  bool autoRedraw_ = true;
  bool autoSize_ = false;
  uint32_t foreColor_ = 0;
  QColor backColor_ = Qt::white;
};

// Copies a region of the box (height 0: the whole drawing area) into a new
// 24-bit bitmap. The new bitmap is allocated and filled first; only then is
// `bitmap` (the previous one) freed and replaced, so a failure leaves the
// caller's bitmap as it was. False when no bitmap could be made.
bool CopyPictureBoxToFreeImage(PictureBox& box, Dib& bitmap, int32_t x = 0, int32_t y = 0, int32_t width = 0,
                               int32_t height = 0);
// The same as a new bitmap (null on failure).
Dib PictureBoxBitmap(const PictureBox& box);

// Gives the box exactly the bitmap's size and draws the bitmap into it (any
// depth, with its own palette). False, with the box cleared, for no bitmap or
// one without pixels. Lets pending events run when it resizes the box.
bool CopyFreeImageToPictureBox(PictureBox& box, FIBITMAP* bitmap);

// Makes what was drawn the box's background, so Cls no longer erases it.
// The picture window's drawing surface commits through its own PicSet
// instead: the hook, when set, is asked first and returns true when it did.
void CommitPictureBoxImage(PictureBox& box);
void SetPictureWindowCommitHook(std::function<bool(PictureBox&)> hook);

// One stretched copy of a rectangle of one box into a rectangle of another.
void StretchPictureBox(const PictureBox& source, PictureBox& target, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                       int32_t tx, int32_t ty, int32_t tw, int32_t th);
// Draws a picture into the box at (x, y), at its own size.
void PaintImageOnPictureBox(PictureBox& box, const QImage& image, int32_t x, int32_t y);
// A line from (x1, y1) up to, not including, (x2, y2) in the colour (red
// low), coordinates rounded halves to even, with the line width and style
// given; ForeColor is left as it was.
void DrawLineOnPictureBox(PictureBox& box, float x1, float y1, float x2, float y2, uint32_t color, int width = 1,
                          Qt::PenStyle style = Qt::SolidLine);
// The segments (x[0], y[0])-(x[1], y[1]), (x[1], y[1])-(x[2], y[2]) ... of a
// stroke, each exactly as DrawLineOnPictureBox draws it, through one painter.
void DrawPolylineOnPictureBox(PictureBox& box, const double* x, const double* y, size_t count, uint32_t color,
                              int width = 1);

// Writes the box's image (what it shows now) to a file whose extension
// names the format; false when it was not written (see SaveBitmapImage).
ImageSaveStatus SavePictureBoxImage(const PictureBox& box, const QString& path, const ImageOptions& options);

// The box's drawing area into a pixel array (row 1 the top row, or the
// bottom row with bottomUp), and an array back into the box from (0, 0):
// row 1 at the top, cut at the box's edges, the margin left as it was.
bool ReadPictureBoxPixels(const PictureBox& box, core::PixelArray& pixels, bool bottomUp);
bool WritePixelsToPictureBox(PictureBox& box, const core::PixelArray& pixels);

}  // namespace pictures
