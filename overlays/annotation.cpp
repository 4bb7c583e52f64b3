/*
 * Supplies what the map annotations share: frames and bounding boxes, label colour and font, unit
 * factors, failure texts and the event pump. The free functions keep no state and look up the
 * active picture or text settings at each call. Stroke alone carries state from call to call: Plot
 * gathers a run of points and Flush hands it to the surface, which must outlive the stroke because
 * its destructor flushes too.
 */
#include "overlays/annotation.h"

#include <algorithm>

#include "core/texts.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureoverlay.h"

namespace overlays {

namespace {
// "error drawing " (the drawing's name and a colon follow)
const char kDrawingFailed[] = "062E063706270020062F063100200631063306450020";
}  // namespace

QString DrawingFailedText(const QString& what, const QString& why) {
  return core::FailureText(core::ResolveText(kDrawingFailed) + what + QStringLiteral(": "), why);
}

geodesy::PictureFrame FrameOf(const pictures::OverlayWindow& window) {
  return pictures::FrameOf(window.Record(), window.BoxWidth(), window.BoxHeight());
}

std::unique_ptr<pictures::PictureOverlay> PaintOnActivePicture() {
  pictures::Picture* picture = pictures::Pictures().Active();
  return picture ? std::make_unique<pictures::PictureOverlay>(*picture) : nullptr;
}

bool IsGeoreferenced(const pictures::OverlayWindow* window) {
  return window && geodesy::HasGeographicFrame(window->Record().Pictype);
}

GeoBox BoundingBox(const geodesy::PictureFrame& f) {
  GeoBox b;
  b.minLon = std::min({f.lon1, f.lon2, f.lon3, f.lon4});
  b.maxLon = std::max({f.lon1, f.lon2, f.lon3, f.lon4});
  b.minLat = std::min({f.lat1, f.lat2, f.lat3, f.lat4});
  b.maxLat = std::max({f.lat1, f.lat2, f.lat3, f.lat4});
  return b;
}

// For 0x00C81E64 blue 200 gives 0 while green 30 and red 100 give 255, so the answer is
// 0x0000FFFF.
int32_t ContrastColor(int32_t color) {
  int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    if (((color >> shift) & 0xFF) < 128) out |= 0xFF << shift;
  return out;
}

void UseLabelFont(pictures::Surface& surface) {
  const core::TextStateRecord& texts = core::TextState();
  surface.SetPaintFont(texts.SmallFontName, texts.SmallFontSize > 0 ? texts.SmallFontSize : 8, false);
}

bool PumpAndGoOn(core::JobSink& sink) {
  // Pumping before the test lets a Stop among the pending events count in this same call.
  sink.Pump();
  return !sink.Stopped();
}

DistanceUnit DistanceUnitOf(int16_t index) {
  switch (index) {
    case 1: return {1, QStringLiteral("m")};
    case 2: return {1000, QStringLiteral("km")};
    case 3: return {1852, QStringLiteral("NM")};
    case 4: return {0.3048, QStringLiteral("'")};
    case 5: return {1609, QStringLiteral("mi")};
    default: return {1, QString()};
  }
}

// Lift paints nothing itself; the run it ended is painted here, at the next lifted point, or by
// the destructor.
void Stroke::Plot(double x, double y) {
  if (!down_) {
    Flush();
    surface_.PaintPoint(x, y, color_);
  }
  xs_.push_back(x);
  ys_.push_back(y);
  down_ = true;
}

// A run of one point needs no line, as Plot has already set its pixel.
void Stroke::Flush() {
  if (xs_.size() >= 2) surface_.PaintPolyline(xs_.data(), ys_.data(), xs_.size(), color_, 1);
  xs_.clear();
  ys_.clear();
}

}  // namespace overlays
