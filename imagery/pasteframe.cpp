#include "imagery/pasteframe.h"

#include "core/jobs.h"
#include "core/texts.h"
#include "imagery/warpbands.h"

namespace imagery {

PasteFrame::PasteFrame(MergeTarget& target, WarpJob& job) : target_(target), job_(job), threads_(WarpThreads()) {}

PasteFrame::~PasteFrame() { End(); }

void PasteFrame::Begin() {
  target_.BecomeJobTarget();
  core::BeginJob(10);
  // The progress maximum of a merge is the box height; the job control asks
  // the windows for it, and a window side that cannot tell leaves 0.
  if (core::JobControl().ProgressMaximum <= 0) core::JobControl().ProgressMaximum = float(target_.Frame().height);
}

bool PasteFrame::TakeTargetPixels() {
  PixelArray fresh;
  if (!target_.CommittedPixels(fresh) || fresh.empty()) return false;
  pixels_ = std::move(fresh);
  return true;
}

void PasteFrame::Paste(const PixelArray& piece, const WarpCorners& corners, const pictures::WarpOptions& options) {
  PasteInto(0, 0, pixels_.width(), pixels_.height(), piece, corners, options);
}

bool PasteFrame::PasteInto(int32_t left, int32_t top, int32_t width, int32_t height, const PixelArray& piece,
                           const WarpCorners& corners, const pictures::WarpOptions& options) {
  // The geometry divides by width - 1 and height - 1.
  if (width < 2 || height < 2 || pixels_.empty() || piece.empty()) return false;
  WarpPixelsInBands(pixels_, left, top, width, height, piece, corners, options, threads_, job_);
  return true;
}

void PasteFrame::WriteBack() {
  if (!pixels_.empty()) target_.WritePixels(pixels_);
}

bool PasteFrame::PumpAndTest() {
  core::CurrentJobUi().PumpEvents();
  return Running();
}

bool PasteFrame::Running() const { return core::JobState() != 0; }

void PasteFrame::Finish(const QString& keepText) {
  if (ended_) return;
  if (Running()) target_.AskKeep(keepText);
  End();
}

void PasteFrame::End() {
  if (ended_) return;
  ended_ = true;
  core::EndJob();
}

void RunPasteFrame(MergeTarget& target, const QString& keepText, const std::function<bool(PasteFrame&)>& pieces,
                   WarpJob& job) {
  PasteFrame frame(target, job);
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
  for (int k = 0; k < 4; ++k) geodesy::ConvertGeoToPixel(source, lon[k], lat[k], x[k], y[k]);
  return WarpCorners{x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]};
}

void MergePicture(const MergeTarget& source, MergeTarget& target, int16_t mode, bool useAdjustments,
                  bool whiteTransparent, WarpJob& job) {
  PasteFrame frame(target, job);
  frame.Begin();
  core::SetProgress(2);
  core::CurrentJobUi().PumpEvents();

  const WarpCorners corners = TargetCornersIn(source.Frame(), target.Frame());
  MergeOptions options = ProgramMergeOptions(mode);
  if (!useAdjustments) options.Contrast = options.Brightness = 1.0f;

  if (!target.HasCommittedImage()) target.CommitDrawing();
  PixelArray piece;
  if (!source.CommittedPixels(piece) || piece.empty()) return frame.End();
  if (!frame.TakeTargetPixels()) return frame.End();

  frame.Paste(piece, corners, MergeWarpOptions(options, whiteTransparent, whiteTransparent, false));
  if (!frame.Running()) return frame.End();
  core::SetProgress(core::JobControl().ProgressMaximum);
  frame.WriteBack();
  frame.Finish(MergedPictureText());
}

}  // namespace imagery
