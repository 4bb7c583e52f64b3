#pragma once
// Tests of the studies: a picture window stand-in, a picture of the
// program's picture set whose image is real pixels (white, 0xFFFFFFFF) for
// the study canvas, recording what is painted on its surface; bound, it is
// the set's current picture and the studies' ports show it.
#include <QImage>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pictures/overlaywindow.h"
#include "pictures/pictureset.h"
#include "pictures/testsurface.h"
#include "pictures/windowacts.h"
#include "studies/ports.h"

namespace studies::testing {

// The stand-in's surface: records what is painted as RecordingSurface does,
// except that the paint font is not recorded and stays the window's default
// (8 points), a dotted line is recorded as a plain one, and there are no
// icons.
class StandInSurface : public pictures::testing::RecordingSurface {
 public:
  using RecordingSurface::RecordingSurface;
  void SetPaintFont(const QString&, double, bool) override {}
  QString PaintFontName() const override { return QString(); }
  double PaintFontSize() const override { return 8; }
  void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool) override {
    RecordingSurface::PaintLine(x1, y1, x2, y2, color, width, false);
  }
  void PaintIcon(int, int32_t, int32_t) override {}
  int IconWidth(int) const override { return 0; }
  int IconHeight(int) const override { return 0; }
};

class PictureStandIn : public pictures::OverlayWindow {
  // The picture of the set, held so that a test closing every picture of
  // the set leaves the stand-in whole; closed when the stand-in goes.
  std::shared_ptr<pictures::Picture> held_ = pictures::Pictures().Hold(&pictures::Pictures().Add());

 public:
  // Painting goes to `surface` (a StandInSurface of the picture's size when
  // none is given).
  PictureStandIn(int32_t width, int32_t height, std::unique_ptr<StandInSurface> surface = nullptr)
      : surface_(surface ? std::move(surface) : std::make_unique<StandInSurface>(width, height)),
        width_(width),
        height_(height) {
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

 private:
  std::unique_ptr<StandInSurface> surface_;

 public:
  // The picture of the set: its record, image and caption.
  pictures::Picture& record = *held_;
  std::vector<uint32_t> pixels;
  // What was painted, in order (the surface's calls).
  std::vector<std::string>& painted = surface_->calls;
  QString& caption = held_->caption;
  int refreshes = 0;

  StudyImage Image() { return StudyImage{pixels.data(), width_, height_, width_}; }

  const pictures::PictureRecord& Record() const override { return record; }
  int32_t BoxWidth() const override { return width_; }
  int32_t BoxHeight() const override { return height_; }
  void PicCls() override {}
  void Refresh() override { ++refreshes; }
  pictures::Surface& Paint() override { return *surface_; }
  void SetBri(float bri) override { record.bri = bri; }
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

 protected:
  StandInSurface& Recorder() { return *surface_; }

 private:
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
