#pragma once
// What every map annotation shares: the window's geographic frame and
// bounding box, the contrast colour of label text, the small label font,
// the pen strokes of curves drawn point by point, and the event pump with
// the Stop test of a drawing job.
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "core/guard.h"
#include "core/jobsink.h"
#include "geodesy/transforms.h"

namespace pictures {
class OverlayWindow;
class PictureOverlay;
class Surface;
}

namespace overlays {

// The window's frame: its Pictype, corners and drawing-surface size.
geodesy::PictureFrame FrameOf(const pictures::OverlayWindow& window);

// The picture set's active picture to paint on (its window shows what is
// painted once the set hears of it); null without an active picture.
std::unique_ptr<pictures::PictureOverlay> PaintOnActivePicture();

// True for a picture with a geographic frame (type 1 or 2).
bool IsGeoreferenced(const pictures::OverlayWindow* window);

// Extremes of the four corner longitudes and latitudes.
struct GeoBox {
  float minLon = 0, maxLon = 0, minLat = 0, maxLat = 0;
};
GeoBox BoundingBox(const geodesy::PictureFrame& frame);

// Label text over a box of `color`: each of red, green and blue becomes 255
// where that channel of the colour is below 128, else 0 (0x00BBGGRR).
int32_t ContrastColor(int32_t color);

// Gives the painted texts the program's small label font, upright, not bold.
void UseLabelFont(pictures::Surface& surface);

// Runs pending window events once through the job's sink; false when the
// job has been stopped.
bool PumpAndGoOn(core::JobSink& sink);

// "error drawing <what>: " and why; without a reason the text ends at what
// failed (core::FailureText).
QString DrawingFailedText(const QString& what, const QString& why);

// Runs `body`, which draws and answers a failure it found itself (empty:
// none); a body that throws is logged and has failed too, with the
// exception's text as why. Answers the failure's text, empty when none.
template <typename F>
QString DrawingFailure(const QString& what, F&& body) {
  QString failure;
  const std::string step = what.toStdString();
  if (const auto why = core::RunGuardedReason(step.c_str(), [&] { failure = body(); }))
    return DrawingFailedText(what, QString::fromLocal8Bit(why->c_str()));
  return failure;
}

// A drawing's job from just after its Begin to its end, `body` run as
// `DrawingFailure` runs it. A failed drawing ends the job as a stop does, so
// the end does not read "completed.", and its text then stands on the
// status line; a Stop still reads "stopped by user.". The job ends on every
// path (a throw left it running, the menus locked).
template <typename F>
void RunDrawingJob(core::JobSink& sink, const QString& what, F&& body) {
  core::EndJobSaying(sink, DrawingFailure(what, std::forward<F>(body)));
}

// The distance units of the rings and the scale bar, by option index 1..5:
// metre, kilometre, nautical mile, foot, mile.
struct DistanceUnit {
  double metres;   // metres per unit (the mile is 1609 m)
  QString suffix;  // "m", "km", "NM", "'", "mi"
};
// Any other index: metres without a suffix.
DistanceUnit DistanceUnitOf(int16_t index);

// A curve drawn point by point in one colour: a lifted pen sets the single
// pixel, a pen that is down draws the line from the last point (up to, not
// including, the new one). The runs between lifts go to the surface as one
// stroke each.
class Stroke {
 public:
  Stroke(pictures::Surface& surface, int32_t color) : surface_(surface), color_(color) {}
  ~Stroke() { Flush(); }
  Stroke(const Stroke&) = delete;
  Stroke& operator=(const Stroke&) = delete;

  void Lift() { down_ = false; }
  // The next point: a pixel alone when the pen is lifted, else a line to it.
  void Plot(double x, double y);
  // Paints the run collected so far.
  void Flush();

 private:
  pictures::Surface& surface_;
  int32_t color_;
  bool down_ = false;
  std::vector<double> xs_, ys_;
};

}  // namespace overlays
