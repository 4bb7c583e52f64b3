#pragma once
// A drawing box of the 3-D windows: shows one image at its top-left corner
// over the window colour; the drawing goes into the image.
#include <QImage>
#include <QWidget>

namespace view3d {

class ImageBox : public QWidget {
  Q_OBJECT
 public:
  explicit ImageBox(QWidget* parent) : QWidget(parent) {}
  // The image, RGB32; a new size keeps nothing of the old drawing.
  QImage& Image() { return image_; }
  void SetDrawingSize(int width, int height, QColor fill = Qt::white);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace view3d
