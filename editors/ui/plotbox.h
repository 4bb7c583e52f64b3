#pragma once
// A drawing box of the editors' windows: it shows an image that the
// renderers paint into (persistent drawing), at the image's own size.
#include <QImage>
#include <QWidget>

#include <cstdint>

namespace editors {

class PlotBox : public QWidget {
 public:
  explicit PlotBox(QWidget* parent = nullptr);
  // The drawing, RGB32; the widget takes its size.
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }
  void SetDrawingSize(int32_t width, int32_t height);
  int32_t ScaleWidth() const { return image_.width(); }
  int32_t ScaleHeight() const { return image_.height(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace editors
