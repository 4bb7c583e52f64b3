/*
 * Works out where the eye stands for a view or flight and renders the pictures from there.
 * FlightFrameCount gives the number of steps, FlightEyes turns it into eye positions, and
 * RenderFlight passes each position to RenderUnitView through an ordered pipeline. Rendering takes
 * its inputs from UnitViewGeometry and not from the program-wide options, so the caller must fill
 * in eye offset, angles and heights first.
 */
#include "view3d/unitview.h"

#include <algorithm>
#include <cmath>

#include "core/orderedpipeline.h"
#include "core/texts.h"

namespace view3d {

namespace {
const char kView[] = "0645063406270647062F0647";              // view
const char kViewFrom[] = "0645063406270647062F06470020062706320020";  // "view from "
const char kTo[] = "062806470020";                             // "to "
// The three colours of drawpic3D, 0x00BBGGRR: sky, beyond the map, channel mask.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int32_t kPlain[3] = {Rgb(166, 202, 240), Rgb(20, 100, 20), 0};
// Red alone for the left eye, green and blue alone for the right: the two pictures share no
// channel, so ORing them loses nothing.
constexpr int32_t kLeftEye[3] = {Rgb(200, 0, 0), Rgb(50, 0, 0), Rgb(255, 0, 0)};
constexpr int32_t kRightEye[3] = {Rgb(0, 200, 200), Rgb(0, 50, 50), Rgb(0, 255, 255)};
// The target lies on the picture's centre row.
constexpr float kTargetRow = 0.5f;
}  // namespace

UnitViewOptionsRecord& UnitViewOptions() {
  static UnitViewOptionsRecord options;
  return options;
}

// Assigns over the one record, so references already handed out stay valid and see the defaults.
void ResetUnitViewOptions() { UnitViewOptions() = UnitViewOptionsRecord{}; }

int32_t& UnitViewCount() {
  static int32_t count = 0;
  return count;
}

float& LastViewAngle() {
  static float angle = 0;
  return angle;
}

QString UnitViewName(int32_t n, const QString& extension) {
  return core::ResolveText(kView) + QString::number(n) + QLatin1Char('.') + extension;
}

QString UnitViewSource(const QString& unitA, const QString& unitB) {
  return core::ResolveText(kViewFrom) + unitA.trimmed() + QLatin1Char(' ') + QChar(0x00A0) + core::ResolveText(kTo) +
         unitB.trimmed();
}

bool FlightFrameCount(double pathLengthM, float speed, float framesPerSecond, int32_t& frames) {
  const double n = std::nearbyint(pathLengthM / std::max(1.0f, speed) * framesPerSecond);
  // Tested before the cast, because converting a NaN or an out-of-range double to an integer is
  // undefined. On failure frames is left untouched. Zero and negative counts pass, so the caller
  // must reject them.
  if (!std::isfinite(n) || n > 32767 || n < -32768) return false;
  frames = int32_t(n);
  return true;
}

float StereoEyeOffset(float eyeDistanceM, int32_t lastRow, float sizeKm) {
  // Metres times source pixels per metre: 20 m on a 10 km map with last row 1000 gives 20 * 1000 /
  // 10000 = 2 pixels.
  return eyeDistanceM * float(lastRow) / std::max(1.0f, sizeKm * 1000.0f);
}

std::vector<EyePosition> FlightEyes(const UnitViewGeometry& g, int32_t frames, int32_t pictures) {
  std::vector<EyePosition> eyes;
  eyes.reserve(size_t(std::max(1, pictures)));
  EyePosition e{g.xA, g.yA, g.hA};
  // The step follows frames, not pictures, so a capped flight keeps its pace and ends early: 9999
  // pictures of 20000 frames stop about halfway. From x = 10 to 70 in 60 frames the last eye is at
  // 69, one step short of B. A count of 0 still yields the eye at A.
  const float n = float(std::max(1, frames));
  const float sx = (g.xB - g.xA) / n, sy = (g.yB - g.yA) / n, sh = (g.hB - g.hA) / n;
  for (int32_t i = 0; i < std::max(1, pictures); ++i) {
    eyes.push_back(e);
    e.x += sx;
    e.y += sy;
    e.h += sh;
  }
  return eyes;
}

int32_t RenderUnitView(Drawpic3DEntry drawpic3D, const UnitViewGeometry& g, const EyePosition& eye, const ZvGrid& grid,
                       const ZvPixels& sourceBottomUp, core::PixelArray& out, core::PixelArray& scratch,
                       ZvProgressCallback progress, const std::function<bool()>& betweenEyes) {
  if (!drawpic3D || out.empty()) return -1;
  ZvPixels dst{out.data(), out.width(), out.height()};
  auto render = [&](ZvPixels& into, float ex, float ey, const int32_t* colours) {
    return drawpic3D(&grid, &sourceBottomUp, &into, g.sizeKm, g.viewAngle, kTargetRow, ex, ey, eye.h, g.xB, g.yB,
                      g.hB, colours[0], colours[1], colours[2], progress);
  };
  if (!g.stereo) return render(dst, eye.x, eye.y, kPlain);
  // A sideways step, at right angles to the line of sight (cos, sin). With azimuth 90 degrees and
  // offset 2, an eye at x = 50 gives a left eye at 52 and a right eye at 48.
  const float dx = g.eyeOffset * std::sin(g.azimuth), dy = g.eyeOffset * std::cos(g.azimuth);
  const int32_t r1 = render(dst, eye.x + dx, eye.y - dy, kLeftEye);
  if (r1 < 0 || (betweenEyes && !betweenEyes())) return -1;
  // Reallocated only when the size differs, so a buffer passed in again serves further pictures of
  // the same size.
  if (scratch.width() != out.width() || scratch.height() != out.height())
    if (!scratch.Allocate(out.width(), out.height())) return -1;
  ZvPixels second{scratch.data(), scratch.width(), scratch.height()};
  const int32_t r2 = render(second, eye.x - dx, eye.y + dy, kRightEye);
  if (r2 < 0) return -1;
  uint32_t* a = out.data();
  const uint32_t* b = scratch.data();
  const size_t count = size_t(out.width()) * size_t(out.height());
  for (size_t i = 0; i < count; ++i) a[i] |= b[i];
  // Both rows are non-negative here, since a failed eye has already returned -1.
  return std::min(r1, r2);
}

namespace {
struct FrameItem {
  core::PixelArray pixels;
  int32_t footRow = -1;
};
struct FrameScratch {
  core::PixelArray secondEye;
};
}  // namespace

void RenderFlight(Drawpic3DEntry drawpic3D, const UnitViewGeometry& g, const std::vector<EyePosition>& eyes,
                  const ZvGrid& grid, const ZvPixels& sourceBottomUp, int32_t width, int32_t height, int threads,
                  const std::function<bool(int32_t index, const core::PixelArray& picture, int32_t footRow)>& onFrame) {
  const auto count = int64_t(eyes.size());
  core::OrderedPipeline<FrameItem, FrameScratch> pipeline(
      count, threads,
      [&](FrameScratch& s, int64_t i, FrameItem& out) {
        if (out.pixels.width() != width || out.pixels.height() != height) out.pixels.Allocate(width, height);
        // No betweenEyes is passed, so a stop takes effect between frames, not between the two
        // eyes of one.
        out.footRow = RenderUnitView(drawpic3D, g, eyes[size_t(i)], grid, sourceBottomUp, out.pixels, s.secondEye,
                                     nullptr);
      },
      [](int64_t, FrameItem& out) { out.footRow = -1; }, 0,
      core::Duplicates::Never);  // a frame, the costliest item of all, is rendered once
  for (int64_t i = 0; i < count; ++i) {
    // A frame that failed to render still arrives here, with foot row -1; onFrame decides whether
    // the flight goes on.
    const FrameItem& item = pipeline.Take(i);
    if (!onFrame(int32_t(i), item.pixels, item.footRow)) break;
  }
  // Reached after the last frame and after an early break alike. The render step holds this
  // function's arguments by reference, so it must not run once the function has returned.
  pipeline.Stop();
}

}  // namespace view3d
