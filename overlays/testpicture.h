#pragma once
// Tests of the overlays: a picture stand-in (the studies' one, with fixed
// text metrics of 6 pixels a character and 10 pixels a line) that also keeps
// every stroke's points and answers the scratch box with a synthetic label;
// bound, the set's current and active picture with its keep question
// recorded; the effects' pixels seen exactly; a job control that can stop
// the job; a quiet job sink that counts Begin and End and can stop at a
// pump; and a message recorder.
#include <algorithm>
#include <functional>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/messages.h"
#include "overlays/effectframe.h"
#include "pictures/pictureset.h"
#include "pictures/surface.h"
#include "pictures/windowacts.h"
#include "studies/testwindow.h"

namespace overlays::testing {

// The annotation stand-in's surface: every stroke's points kept, points
// counted (and recorded only when asked).
class AnnotationSurface : public studies::testing::StandInSurface {
 public:
  using StandInSurface::StandInSurface;

  struct StrokeRecord {
    int32_t color;
    std::vector<std::pair<double, double>> points;
  };
  std::vector<StrokeRecord> strokes;
  int points = 0;
  bool recordPoints = false;

  void PaintPolyline(const double* x, const double* y, size_t count, int32_t color, int) override {
    StrokeRecord s{color, {}};
    for (size_t i = 0; i < count; ++i) s.points.emplace_back(x[i], y[i]);
    strokes.push_back(std::move(s));
  }
  void PaintPoint(double x, double y, int32_t color) override {
    ++points;
    if (recordPoints) StandInSurface::PaintPoint(x, y, color);
  }
};

class AnnotationStandIn : public studies::testing::PictureStandIn {
 public:
  using StrokeRecord = AnnotationSurface::StrokeRecord;

  // A type 1 picture of width x height over the corners given.
  AnnotationStandIn(int32_t width, int32_t height, float west, float north, float east, float south, int16_t type = 1)
      : AnnotationStandIn(std::make_unique<AnnotationSurface>(width, height), width, height, west, north, east, south,
                          type) {}

 protected:
  // The same, painting on `surface`.
  AnnotationStandIn(std::unique_ptr<AnnotationSurface> surface, int32_t width, int32_t height, float west,
                    float north, float east, float south, int16_t type = 1)
      : PictureStandIn(width, height, std::move(surface)) {
    record.Pictype = type;
    record.lon1 = west, record.lat1 = north, record.lon2 = east, record.lat2 = north;
    record.lon3 = east, record.lat3 = south, record.lon4 = west, record.lat4 = south;
  }
  AnnotationSurface& Annotations() { return static_cast<AnnotationSurface&>(Recorder()); }

 public:
  std::vector<StrokeRecord>& strokes = Annotations().strokes;
  int& points = Annotations().points;
  bool& recordPoints = Annotations().recordPoints;

  // The scratch box: the label's box in the box colour with a text pixel in
  // the text colour at every third column of the second row; the box grows
  // as the window's does.
  bool ScratchLabelPixels(const QString& text, int32_t box, int32_t ink, core::PixelArray& pixels) override {
    scratchTexts.push_back(text);
    const int w = int(Paint().TextWidth(text)), h = int(Paint().TextHeight(text));
    scratchW = std::max(scratchW, w);
    scratchH = std::max(scratchH, h);
    if (!pixels.Allocate(scratchW, scratchH)) return false;
    auto pixel = [](int32_t c) { return uint32_t(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)); };
    for (int y = 1; y <= h; ++y)
      for (int x = 1; x <= w; ++x) pixels.At(x, y) = pixel(y == 2 && x % 3 == 0 ? ink : box);
    return scratchWorks;
  }
  std::vector<QString> scratchTexts;
  int scratchW = 0, scratchH = 0;
  // Restoring the committed image takes back what was painted.
  void PicCls() override {
    ++cleared;
    painted.clear();
    strokes.clear();
  }
  int cleared = 0;
  bool scratchWorks = true;
  // The picture of the set under the stand-in.
  pictures::Picture* ShownPicture() override { return &record; }
};

// The pixel stand-in's surface: strokes, rings, circle outlines, lines and
// boxes painted into real pixels as the picture window paints them, each
// also recorded ("stroke", "ring", "circle").
class PixelSurface : public AnnotationSurface {
 public:
  using AnnotationSurface::AnnotationSurface;

  // Paints into these pixels from now on.
  void Bind(uint32_t* pixels, int32_t width, int32_t height) {
    image_ = QImage(reinterpret_cast<uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32);
    surface_ = std::make_unique<pictures::ImageSurface>(image_);
  }

  void PaintStroke(const double* x, const double* y, size_t count, int32_t color, int width, bool mask) override {
    StrokeRecord s{color, {}};
    for (size_t i = 0; i < count; ++i) s.points.emplace_back(x[i], y[i]);
    strokes.push_back(std::move(s));
    RecordCall("stroke", count, color, mask);
    pictures::PaintPolylineOnImage(image_, x, y, count, uint32_t(color), width, mask);
  }
  void PaintRing(const double* x, const double* y, size_t count, int32_t color, bool mask) override {
    RecordCall("ring", count, color, mask);
    pictures::PaintRingOnImage(image_, x, y, count, uint32_t(color), mask);
  }
  void PaintCircleOutline(double x, double y, double radius, int32_t color, int width, bool mask) override {
    calls.push_back("circle " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " r" +
                    std::to_string(int(radius)));
    pictures::PaintCircleOutlineOnImage(image_, x, y, radius, uint32_t(color), width, mask);
  }
  void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) override {
    AnnotationSurface::PaintLine(x1, y1, x2, y2, color, width, dotted);
    surface_->PaintLine(x1, y1, x2, y2, color, width, dotted);
  }
  void PaintBox(double x1, double y1, double x2, double y2, int32_t color) override {
    AnnotationSurface::PaintBox(x1, y1, x2, y2, color);
    surface_->PaintBox(x1, y1, x2, y2, color);
  }

 private:
  void RecordCall(const char* what, size_t count, int32_t color, bool mask) {
    char b[80];
    std::snprintf(b, sizeof b, "%s %zu c%06x %s", what, count, unsigned(color), mask ? "mask" : "copy");
    calls.emplace_back(b);
  }
  QImage image_;
  std::unique_ptr<pictures::ImageSurface> surface_;
};

// A stand-in with real pixels (white at first) for the map objects: strokes,
// rings, circle outlines, lines and boxes are painted into them as the
// picture window paints them; each call is also recorded ("stroke", "ring",
// "circle"), texts with the stand-in's fixed metrics.
class PixelStandIn : public AnnotationStandIn {
 public:
  PixelStandIn(int32_t width, int32_t height, float west, float north, float east, float south)
      : AnnotationStandIn(std::make_unique<PixelSurface>(width, height), width, height, west, north, east, south) {
    static_cast<PixelSurface&>(Recorder()).Bind(pixels.data(), width, height);
  }

  // The colour of a pixel (0x00BBGGRR).
  int32_t ColorAt(int x, int y) const { return pictures::ColorOfPixel(pixels[size_t(y) * size_t(BoxWidth()) + size_t(x)]); }
};

// Binds the overlays' ports to the stand-in (active and current picture,
// keep question counted) and unbinds them when it goes.
class BoundOverlays {
 public:
  explicit BoundOverlays(pictures::OverlayWindow* window) {
    pictures::Picture* picture = window ? window->ShownPicture() : nullptr;
    pictures::Pictures().SetActive(picture);
    pictures::Pictures().SetCurrent(picture);
    pictures::WindowActs().AskKeep = [this](pictures::Picture&, const QString& what) {
      asked.push_back(what);
      jobStateAtQuestion = core::JobState();
      return true;
    };
  }
  ~BoundOverlays() {
    pictures::WindowActs() = pictures::WindowActsRecord{};
    pictures::Pictures().SetActive(nullptr);
    pictures::Pictures().SetCurrent(nullptr);
  }
  std::vector<QString> asked;
  int16_t jobStateAtQuestion = -1;
};

// The effects read their committed image from `read` and show their result
// through `show` while this lives.
class EffectPixels {
 public:
  EffectPixels(std::function<bool(core::PixelArray&)> read, std::function<void(const core::PixelArray&)> show) {
    SetEffectPixelsForTests(std::move(read), std::move(show));
  }
  ~EffectPixels() { SetEffectPixelsForTests({}, {}); }
  EffectPixels(const EffectPixels&) = delete;
  EffectPixels& operator=(const EffectPixels&) = delete;
};

// Job control that stops the job at the n-th event pump of the drawing
// (BeginJob's own hundred pumps after OnBeginJob not counted).
class StoppingJobUi : public core::JobUi {
 public:
  explicit StoppingJobUi(int n) : n_(n) { core::SetJobUi(this); }
  ~StoppingJobUi() override { core::SetJobUi(nullptr); }
  void OnBeginJob(int16_t) override { count_ = -100; }
  void PumpEvents() override {
    if (count_ != kIdle && ++count_ == n_) core::JobState() = 0;
  }

 private:
  static constexpr int kIdle = -1000;
  int n_;
  int count_ = kIdle;
};

// A quiet sink (no window, no program job control) that counts the jobs
// begun and ended and stops the job at its n-th pump (never for n 0); its
// Progress stops at stopAt as the quiet sink's does.
class CountingSink : public core::QuietJobSink {
 public:
  explicit CountingSink(int stopAtPump = 0) : stopAtPump_(stopAtPump) {}
  void Begin(int16_t kind) override {
    ++begins;
    QuietJobSink::Begin(kind);
  }
  void End() override {
    ++ends;
    QuietJobSink::End();
  }
  void Pump() override {
    QuietJobSink::Pump();
    if (pumps == stopAtPump_) Stop();
  }
  int begins = 0, ends = 0;

 private:
  int stopAtPump_;
};

// Records messages instead of showing them.
class MessageRecorder {
 public:
  MessageRecorder() {
    previous_ = core::SetMessageSink([this](const QString& prompt, int32_t) {
      prompts.push_back(prompt);
      return int32_t(core::vbOK);
    });
  }
  ~MessageRecorder() { core::SetMessageSink(previous_); }
  std::vector<QString> prompts;

 private:
  core::MessageSink previous_;
};

}  // namespace overlays::testing
