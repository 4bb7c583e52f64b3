#include "overlays/effectframe.h"

#include <algorithm>
#include <exception>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/texts.h"
#include "overlays/effectports.h"
#include "overlays/ports.h"
#include "pictures/overlaywindow.h"

namespace overlays {

namespace {
// the picture is smaller than the elevation grid
const char kSmaller[] =
    "062A0635064806CC0631002006A90648068606A9062A063100200627063200200634062806A90647002006270631062A064106270639002006"
    "270633062A";
}  // namespace

EffectPortSet& EffectPorts() {
  static EffectPortSet ports;
  return ports;
}

EffectArea GridEffectArea(pictures::OverlayWindow* window, const terrain::Grid<int16_t>& grid, bool selection) {
  const int32_t X = grid.LastX(), Y = grid.LastY();
  EffectArea a{0, Y, 0, X};
  int32_t left = 0, top = 0, width = 0, height = 0;
  if (selection && window && OverlayPorts().PictureSelection(window, left, top, width, height)) {
    a.row0 = std::max(top, 0), a.row1 = std::min(top + height - 1, Y);
    a.col0 = std::max(left, 0), a.col1 = std::min(left + width - 1, X);
  }
  return a;
}

bool PictureCoversGrid(pictures::OverlayWindow* window, const terrain::Grid<int16_t>& grid) {
  if (!window || (window->BoxWidth() >= grid.LastX() + 1 && window->BoxHeight() >= grid.LastY() + 1)) return true;
  core::ShowMessage(core::ResolveText(kSmaller) + QStringLiteral(": %1 x %2 < %3 x %4")
                        .arg(window->BoxWidth())
                        .arg(window->BoxHeight())
                        .arg(grid.LastX() + 1)
                        .arg(grid.LastY() + 1),
                    core::vbExclamation);
  return false;
}

bool MapPictureEffectFrame(pictures::OverlayWindow* window, int16_t kind, float progressMaximum,
                           const std::function<bool(core::PixelArray&)>& work, const QString& name) {
  Ports& ports = OverlayPorts();
  bool written = false;
  core::BeginJob(kind);
  if (progressMaximum >= 0) core::JobControl().ProgressMaximum = progressMaximum;
  try {
    core::PixelArray pixels;
    if (window && ports.CommittedPixels(window, pixels) && !pixels.empty() && work(pixels)) {
      ports.WritePixels(window, pixels);
      written = true;
      ports.AskKeepOverlay(window, name);
    }
  } catch (const std::exception&) {
    // A failure inside the effect ends it without a message; the picture
    // keeps what it had.
  }
  core::EndJob();
  return written;
}

bool ForEachRow(int32_t first, int32_t last, int threads, const std::function<void(int32_t)>& rowWork,
                const std::function<bool(int32_t)>& afterRow) {
  const int64_t count = std::max<int64_t>(0, int64_t(last) - first + 1);
  struct Done {};
  core::OrderedPipeline<Done> rows(count, threads > 0 ? threads : core::ResolveStudyThreads(count),
                                   [&](core::NoScratch&, int64_t i, Done&) { rowWork(first + int32_t(i)); });
  for (int64_t i = 0; i < count; ++i) {
    bool failed = false;
    rows.Take(i, &failed);
    if (failed || !afterRow(first + int32_t(i))) {
      rows.Stop();
      return false;
    }
  }
  return true;
}

void FocusEffectPicture(pictures::OverlayWindow* window) {
  if (window) EffectPorts().FocusPicture(window);
}

}  // namespace overlays
