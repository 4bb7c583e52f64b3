#include "imagery/pasteframe.h"

#include <cmath>
#include <exception>

#include "core/messages.h"
#include "core/texts.h"
#include "geodesy/pixelexact.h"
#include "imagery/warpbands.h"
#include "pictures/pixels.h"

namespace imagery {

namespace {
// A picture wider or higher than a pixel array holds, as one read from a
// file may be, cannot be merged from or into: said so, with its size, where
// the merge ended without a word.
void SayIfTooLarge(const geodesy::PictureFrame& f, core::JobSink& sink) {
  if (pictures::TooLargeForPixelArray(f.width, f.height))
    sink.Message(pictures::TooLargeForPixelArrayText(f.width, f.height), core::vbExclamation);
}
// error merging pictures
const char kMergeFailed[] = "062E063706270020062F063100200627062F063A062706450020062A06350627064806CC0631";
}  // namespace

PasteFrame::PasteFrame(MergeTarget& target, core::JobSink& sink)
    : target_(target), sink_(sink), threads_(WarpThreads()), uncaught_(std::uncaught_exceptions()) {}

PasteFrame::~PasteFrame() { End(); }

void PasteFrame::Begin() {
  BecomeTarget();
  BeginJob();
}

void PasteFrame::BecomeTarget() {
  if (becameTarget_) return;
  becameTarget_ = true;
  target_.BecomeJobTarget();
}

void PasteFrame::BeginJob() {
  sink_.Begin(10);
  // The progress maximum of a merge is the picture's height.
  maximum_ = float(target_.Frame().height);
  sink_.SetMaximum(maximum_);
}

bool PasteFrame::TakeTargetPixels() {
  PixelArray fresh;
  if (!target_.CommittedPixels(fresh) || fresh.empty()) {
    SayIfTooLarge(target_.Frame(), sink_);
    Fail();
    return false;
  }
  pixels_ = std::move(fresh);
  return true;
}

void PasteFrame::Paste(const PixelArray& piece, const WarpCorners& corners, const pictures::WarpOptions& options) {
  // The whole target, also one pixel high or wide: its frame puts that one
  // row (column) on its top (left) edge, where the warp maps it (a picture
  // scaled or fitted down to a strip was left white and said completed).
  if (pixels_.empty() || piece.empty()) return;
  WarpPixelsInBands(pixels_, 0, 0, pixels_.width(), pixels_.height(), piece, corners, options, threads_, sink_);
}

bool PasteFrame::PasteInto(int32_t left, int32_t top, int32_t width, int32_t height, const PixelArray& piece,
                           const WarpCorners& corners, const pictures::WarpOptions& options) {
  // The geometry divides by width - 1 and height - 1.
  if (width < 2 || height < 2 || pixels_.empty() || piece.empty()) return false;
  WarpPixelsInBands(pixels_, left, top, width, height, piece, corners, options, threads_, sink_);
  return true;
}

void PasteFrame::WriteBack() {
  if (!pixels_.empty() && !target_.WritePixels(pixels_)) Fail();
}

bool PasteFrame::PumpAndTest() {
  sink_.Pump();
  return Running();
}

bool PasteFrame::Running() const { return !sink_.Stopped(); }

void PasteFrame::Finish(const QString& keepText) {
  if (ended_) return;
  if (Running() && !failed_) target_.AskKeep(keepText);
  End();
}

void PasteFrame::End() {
  if (ended_) return;
  ended_ = true;
  if (std::uncaught_exceptions() > uncaught_) failed_ = true;
  core::EndJobSaying(sink_, !failed_ ? QString() : failText_.isEmpty() ? core::ResolveText(kMergeFailed) : failText_);
}

void RunPasteFrame(MergeTarget& target, const QString& keepText, const std::function<bool(PasteFrame&)>& pieces,
                   core::JobSink& sink) {
  PasteFrame frame(target, sink);
  frame.Begin();
  if (!frame.TakeTargetPixels()) return frame.End();
  if (!pieces(frame)) return frame.End();
  frame.Finish(keepText);
}

QString MergedPictureText() { return QStringLiteral("merged picture"); }

WarpCorners TargetCornersIn(const geodesy::PictureFrame& source, const geodesy::PictureFrame& target) {
  const float lon[4] = {target.lon1, target.lon2, target.lon3, target.lon4};
  const float lat[4] = {target.lat1, target.lat2, target.lat3, target.lat4};
  float x[4] = {}, y[4] = {};
  for (int k = 0; k < 4; ++k) {
    geodesy::ConvertGeoToPixel(source, lon[k], lat[k], x[k], y[k]);
    // The warp samples between source pixels, so a corner keeps its exact
    // place: taken to a whole pixel it moved the merged picture up to half a
    // source pixel, several pixels of a finer target. A place within a
    // thousandth of a pixel of a whole one is that pixel: a frame worked out
    // again from the source's (a corrected or rotated picture's) lies on
    // its pixels but for the last bits of a single, which would leave the
    // edge pixel's centre just outside the source and the edge unpainted.
    double ux = 0, uy = 0;
    if (geodesy::ConvertGeoToPixelUnrounded(source, lon[k], lat[k], ux, uy)) {
      if (std::fabs(ux - x[k]) > 1e-3) x[k] = float(ux);
      if (std::fabs(uy - y[k]) > 1e-3) y[k] = float(uy);
    }
  }
  return WarpCorners{x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]};
}

void MergePicture(const MergeTarget& source, MergeTarget& target, int16_t mode, bool useAdjustments,
                  bool whiteTransparent, core::JobSink& sink) {
  PasteFrame frame(target, sink);
  frame.Begin();
  sink.ShowProgress(2);

  const WarpCorners corners = TargetCornersIn(source.Frame(), target.Frame());
  MergeOptions options = ProgramMergeOptions(mode);
  if (!useAdjustments) options.Contrast = options.Brightness = 1.0f;

  if (!target.HasCommittedImage()) target.CommitDrawing();
  PixelArray piece;
  if (!source.CommittedPixels(piece) || piece.empty()) {
    SayIfTooLarge(source.Frame(), sink);
    frame.Fail();
    return frame.End();
  }
  if (!frame.TakeTargetPixels()) return frame.End();

  frame.Paste(piece, corners, MergeWarpOptions(options, whiteTransparent, whiteTransparent, false));
  if (!frame.Running()) return frame.End();
  sink.ShowProgress(frame.Maximum());
  frame.WriteBack();
  frame.Finish(MergedPictureText());
}

}  // namespace imagery
