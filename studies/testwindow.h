#pragma once
// Tests of the studies: a picture window stand-in, a picture of the
// program's picture set whose image is real pixels (white, 0xFFFFFFFF) for
// the study canvas, recording what is painted through the overlay
// interface; bound, it is the set's current picture and the studies' ports
// show it.
#include <QImage>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pictures/overlaywindow.h"
#include "pictures/pictureset.h"
#include "pictures/windowacts.h"
#include "studies/ports.h"

namespace studies::testing {

class PictureStandIn : public pictures::OverlayWindow {
  // The picture of the set, held so that a test closing every picture of
  // the set leaves the stand-in whole; closed when the stand-in goes.
  std::shared_ptr<pictures::Picture> held_ = pictures::Pictures().Hold(&pictures::Pictures().Add());

 public:
  PictureStandIn(int32_t width, int32_t height) : width_(width), height_(height) {
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
    record.Pictype = geodesy::kMapPicture;
    // The picture's image is these pixels, not a copy of them.
    if (width > 0 && height > 0)
      record.image = QImage(reinterpret_cast<uchar*>(pixels.data()), width, height, width * 4, QImage::Format_RGB32);
    caption = QStringLiteral("map.jpg");
  }
  ~PictureStandIn() override { pictures::Pictures().Close(held_.get()); }
  PictureStandIn(const PictureStandIn&) = delete;
  PictureStandIn& operator=(const PictureStandIn&) = delete;

  // The picture of the set: its record, image and caption.
  pictures::Picture& record = *held_;
  std::vector<uint32_t> pixels;
  std::vector<std::string> painted;
  QString& caption = held_->caption;
  int refreshes = 0;

  StudyImage Image() { return StudyImage{pixels.data(), width_, height_, width_}; }

  const pictures::PictureRecord& Record() const override { return record; }
  int32_t BoxWidth() const override { return width_; }
  int32_t BoxHeight() const override { return height_; }
  void PicCls() override {}
  void Refresh() override { ++refreshes; }
  void SetPaintFont(const QString&, double, bool) override {}
  QString PaintFontName() const override { return QString(); }
  double PaintFontSize() const override { return 8; }
  QString WindowFontName() const override { return QString(); }
  double TextWidth(const QString& text) const override { return 6.0 * text.size(); }
  double TextHeight(const QString&) const override { return 10; }
  void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool) override {
    Add("line %g,%g-%g,%g c%06x w%d", x1, y1, x2, y2, color, width);
  }
  void PaintBox(double x1, double y1, double x2, double y2, int32_t color) override {
    Add("box %g,%g-%g,%g c%06x", x1, y1, x2, y2, color);
  }
  void PaintText(double x, double y, const QString& text, int32_t color) override {
    painted.push_back("text " + Number(x) + "," + Number(y) + " '" + text.toStdString() + "' c" + Hex(color));
  }
  void PaintCircle(double x, double y, double r, int32_t fill, int32_t outline) override {
    Add("circle %g,%g r%g f%06x o%06x", x, y, r, fill, outline);
  }
  void PaintMaskDisc(double x, double y, double r, int32_t color) override { Add("disc %g,%g r%g c%06x", x, y, r, color); }
  void PaintPoint(double x, double y, int32_t color) override { Add("point %g,%g c%06x", x, y, color); }
  void PaintIcon(int, int32_t, int32_t) override {}
  void SetBri(float bri) override { record.bri = bri; }
  int IconCount() const override { return 0; }
  int IconWidth(int) const override { return 0; }
  int IconHeight(int) const override { return 0; }
  int32_t UnitControlLastIndex() const override { return 0; }
  void HideUnit(int32_t) override {}
  double SetUnitLabel(int32_t, const pictures::UnitLabelLook&) override { return 0; }
  void PlaceUnitLabel(int32_t, double, double, bool) override {}
  void PlaceUnitIcon(int32_t, int, double, double) override {}
  void SetLinkLine(int, double, double, double, double) override {}
  void ShowLinkLine(int, bool, int32_t) override {}
  void HideToolOverlays() override {}

  // Texts painted, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const std::string& p : painted)
      if (p.rfind("text ", 0) == 0) out.push_back(p.substr(p.find('\'') + 1, p.rfind('\'') - p.find('\'') - 1));
    return out;
  }

 private:
  template <typename... A>
  void Add(const char* format, A... args) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, args...);
    painted.emplace_back(buffer);
  }
  static std::string Number(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
  static std::string Hex(int32_t v) {
    char b[20];
    std::snprintf(b, sizeof b, "%06x", v);
    return b;
  }
  int32_t width_, height_;
};

// Makes a stand-in the current picture of the set (a changed region shown
// on it counts as a refresh) and unbinds it, the studies' ports and the
// window acts again when it goes.
class BoundPicture {
 public:
  explicit BoundPicture(PictureStandIn& picture) : picture_(&picture.record) {
    pictures::PictureSet& set = pictures::Pictures();
    set.SetCurrent(&picture.record);
    listener_ = set.AddChangedListener([&picture](pictures::Picture& changed, const CanvasRect&) {
      if (&changed == &picture.record) ++picture.refreshes;
    });
  }
  ~BoundPicture() {
    StudyPorts() = Ports{};
    pictures::WindowActs() = pictures::WindowActsRecord{};
    pictures::PictureSet& set = pictures::Pictures();
    set.RemoveListener(listener_);
    if (set.Current() == picture_) set.SetCurrent(nullptr);
  }
  BoundPicture(const BoundPicture&) = delete;
  BoundPicture& operator=(const BoundPicture&) = delete;

 private:
  const pictures::Picture* picture_;
  int listener_ = 0;
};

}  // namespace studies::testing
