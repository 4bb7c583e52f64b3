#include "overlays/effectframe.h"

#include <algorithm>
#include <exception>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/texts.h"
#include "overlays/effectports.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureset.h"
#include "pictures/pixels.h"
#include "pictures/windowacts.h"

namespace overlays {

namespace {
// the picture is smaller than the elevation grid
const char kSmaller[] =
    "062A0635064806CC0631002006A90648068606A9062A063100200627063200200634062806A90647002006270631062A064106270639002006"
    "270633062A";
// error in correcting the two-dimensional picture
const char kCorrectionFailed[] =
    "062E063706270020062F06310020" "0627063506440627062D0020062A0635064806CC06310020062F064806280639062F06CC";
}  // namespace

EffectPortSet& EffectPorts() {
  static EffectPortSet ports;
  return ports;
}

EffectArea GridEffectArea(pictures::Picture* picture, const terrain::Grid<int16_t>& grid, bool selection) {
  const int32_t X = grid.LastX(), Y = grid.LastY();
  EffectArea a{0, Y, 0, X};
  const pictures::SelectionRect s =
      selection && picture ? pictures::WindowActs().Selection(*picture) : pictures::SelectionRect{};
  if (s.Shown) {
    a.row0 = std::max(s.Top, 0), a.row1 = std::min(s.Top + s.Height - 1, Y);
    a.col0 = std::max(s.Left, 0), a.col1 = std::min(s.Left + s.Width - 1, X);
  }
  return a;
}

bool PictureFitsPixelArray(const pictures::Picture& picture) {
  if (!pictures::TooLargeForPixelArray(picture.Width(), picture.Height())) return true;
  core::ShowMessage(pictures::TooLargeForPixelArrayText(picture.Width(), picture.Height()), core::vbExclamation);
  return false;
}

bool PictureCoversGrid(pictures::Picture* picture, const terrain::Grid<int16_t>& grid) {
  if (!picture || (picture->Width() >= grid.LastX() + 1 && picture->Height() >= grid.LastY() + 1)) return true;
  core::ShowMessage(core::ResolveText(kSmaller) + QStringLiteral(": %1 x %2 < %3 x %4")
                        .arg(picture->Width())
                        .arg(picture->Height())
                        .arg(grid.LastX() + 1)
                        .arg(grid.LastY() + 1),
                    core::vbExclamation);
  return false;
}

namespace {
std::function<bool(core::PixelArray&)>& ReadForTests() {
  static std::function<bool(core::PixelArray&)> read;
  return read;
}
std::function<void(const core::PixelArray&)>& ShowForTests() {
  static std::function<void(const core::PixelArray&)> show;
  return show;
}
}  // namespace

void SetEffectPixelsForTests(std::function<bool(core::PixelArray&)> read,
                             std::function<void(const core::PixelArray&)> show) {
  ReadForTests() = std::move(read);
  ShowForTests() = std::move(show);
}

bool CommittedPixels(const pictures::Picture& picture, core::PixelArray& pixels) {
  if (ReadForTests()) return ReadForTests()(pixels);
  return picture.dib && pictures::CopyFreeImageToPixels(picture.dib.get(), pixels, false);
}

void ShowPixels(pictures::Picture& picture, const core::PixelArray& pixels) {
  if (ShowForTests()) return ShowForTests()(pixels);
  pictures::CopyPixelsToImage(pixels, picture.image);
  pictures::Pictures().NotifyChanged(picture);
}

bool AskKeep(pictures::Picture* picture, const QString& what) {
  return picture && pictures::WindowActs().AskKeep(*picture, what);
}

bool AskKeep(pictures::OverlayWindow* window, const QString& what) {
  return window && AskKeep(window->ShownPicture(), what);
}

bool MapPictureEffectFrame(pictures::Picture* picture, int16_t kind, float progressMaximum,
                           const std::function<bool(core::PixelArray&)>& work, const QString& name,
                           core::JobSink& sink) {
  bool written = false;
  // Kept alive while the job pumps events, should its window close.
  const std::shared_ptr<pictures::Picture> hold = pictures::Pictures().Hold(picture);
  sink.Begin(kind);
  if (progressMaximum >= 0) sink.SetMaximum(progressMaximum);
  // A failure (no picture, pixels that cannot be read, a row that failed, an
  // exception) ends the job as a stop does, so nothing reads as completed,
  // and is said on the status line after the end. Work that answers false
  // without a stop failed: each effect answers false only when stopped or
  // failing (a flood always fills its seed).
  bool failed = false;
  try {
    core::PixelArray pixels;
    if (!picture || !PictureFitsPixelArray(*picture) || !CommittedPixels(*picture, pixels) || pixels.empty()) {
      failed = true;
    } else if (work(pixels)) {
      ShowPixels(*picture, pixels);
      written = true;
      AskKeep(picture, name);
    } else {
      failed = !sink.Stopped();
    }
  } catch (const std::exception&) {
    // The picture keeps what it had, unless the write-back had happened.
    failed = true;
  }
  core::EndJobSaying(sink, failed ? core::ResolveText(kCorrectionFailed) : QString());
  return written;
}

bool ForEachRow(int32_t first, int32_t last, int threads, const std::function<void(int32_t)>& rowWork,
                const std::function<bool(int32_t)>& afterRow) {
  const int64_t count = std::max<int64_t>(0, int64_t(last) - first + 1);
  const int n = threads > 0 ? threads : core::ResolveStudyThreads(count);
  // Rows go to the workers in runs: a row of grey or band is about a
  // microsecond of work, too little for a hand-over between threads. A run is
  // at most 64 rows, with eight runs a thread where there are rows enough, so
  // the calling thread still reports and honours Stop every few rows' time.
  const int64_t run = std::clamp<int64_t>(count / (int64_t(n) * 8), 1, 64);
  const int64_t runs = (count + run - 1) / run;
  struct Done {};
  // Each run writes its rows of the caller's picture: never computed twice.
  core::OrderedPipeline<Done> pipeline(
      runs, n,
      [&](core::NoScratch&, int64_t j, Done&) {
        for (int64_t i = j * run; i < std::min(count, (j + 1) * run); ++i) rowWork(first + int32_t(i));
      },
      {}, 0, core::Duplicates::Never);
  for (int64_t j = 0; j < runs; ++j) {
    bool failed = false;
    pipeline.Take(j, &failed);
    for (int64_t i = j * run; i < std::min(count, (j + 1) * run); ++i)
      if (failed || !afterRow(first + int32_t(i))) {
        pipeline.Stop();
        return false;
      }
  }
  return true;
}

void FocusEffectPicture(pictures::Picture* picture) {
  if (picture) pictures::WindowActs().Focus(*picture);
}

}  // namespace overlays
