#pragma once
// The paste frame: the one sequence every imagery source follows to paste
// georeferenced pieces into a map picture. The target becomes the job's
// picture and job kind 10 runs on the sink the merge is given (progress,
// events, Stop, status line and messages go there and nowhere else); the target's committed image is copied into
// pixels; each piece is warped into them and written back to the picture box
// so the picture grows piece by piece; a merge that was not stopped ends with
// the keep question; the job always ends. Nothing is committed by the paste
// itself, so a failed or stopped merge leaves the committed image and every
// file as they were.
#include <QString>

#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "imagery/mergeoptions.h"
#include "imagery/mergetarget.h"
#include "pictures/warp.h"

namespace imagery {

using pictures::WarpCorners;

class PasteFrame {
 public:
  PasteFrame(MergeTarget& target, core::JobSink& sink);
  // Ends the job when Finish or End was not called.
  ~PasteFrame();
  PasteFrame(const PasteFrame&) = delete;
  PasteFrame& operator=(const PasteFrame&) = delete;

  // The target becomes the job's picture and job kind 10 begins, its
  // maximum the target's height.
  void Begin();
  // Job kind 10 alone, for a source that learns only in its job whether it
  // has a piece over the target: becoming the job's picture takes the
  // network drawn on it off, so it waits for BecomeTarget before the first
  // paste (once; Begin does both).
  void BeginJob();
  void BecomeTarget();
  // Copies the target's committed image into Pixels(); false when it
  // cannot (nothing may be pasted then, and the merge has failed).
  bool TakeTargetPixels();
  // The merge failed (a picture that cannot be read, say): its end asks
  // nothing, ends the job as a stop does, so it does not read as completed,
  // and then says on the status line that the merge failed, or the first
  // line of `why` when one is given (what a box says of it). An end while an
  // exception leaves the merge is a failure too.
  void Fail(const QString& why = QString()) {
    failed_ = true;
    if (failText_.isEmpty()) failText_ = why.section(QStringLiteral("\r\n"), 0, 0);
  }
  bool Failed() const { return failed_; }
  PixelArray& Pixels() { return pixels_; }
  MergeTarget& Target() { return target_; }
  core::JobSink& Sink() { return sink_; }
  // The maximum Begin set: progress at it shows the job complete.
  float Maximum() const { return maximum_; }

  // Warps a piece over the whole target; corners are where the target's
  // corners fall in the piece (0-based pixels). A target one pixel high or
  // wide takes the piece along the line from its first corner (t = 0).
  void Paste(const PixelArray& piece, const WarpCorners& corners, const pictures::WarpOptions& options);
  // Warps a piece into the target rectangle whose top-left pixel is
  // (left, top), 0-based. A rectangle under 2 pixels wide or high cannot be
  // resampled and is left alone: false.
  bool PasteInto(int32_t left, int32_t top, int32_t width, int32_t height, const PixelArray& piece,
                 const WarpCorners& corners, const pictures::WarpOptions& options);

  // Shows the pixels in the target's box.
  void WriteBack();
  // Worker threads of the whole-picture warps (1: the calling thread alone).
  void SetWarpThreads(int threads) { threads_ = threads; }

  // Lets window events run once; false when the job was stopped.
  bool PumpAndTest();
  // Whether the job still runs (not stopped by the user).
  bool Running() const;

  // The end of a merge: the keep question when the job still runs and the
  // merge has not failed, then the end of the job. End() ends the job
  // without the question.
  void Finish(const QString& keepText);
  void End();

 private:
  MergeTarget& target_;
  core::JobSink& sink_;
  PixelArray pixels_;
  float maximum_ = 0;
  int threads_;
  bool ended_ = false;
  bool failed_ = false;
  QString failText_;  // the status line's text of a failure; empty: the merge failed
  int uncaught_;  // exceptions in flight when the frame was made
  bool becameTarget_ = false;
};

// The whole paste frame for sources whose pieces come one after another:
// begins, takes the target's pixels (when that fails the job ends without a
// question), lets `pieces` paste (it returns false when the merge must end
// without the keep question), then finishes with keepText.
void RunPasteFrame(MergeTarget& target, const QString& keepText, const std::function<bool(PasteFrame&)>& pieces,
                   core::JobSink& sink);

// The text of the keep question after pasting another picture.
QString MergedPictureText();

// Pastes the source picture over the whole target picture: the target's
// corners placed in the source's pixels, the source's committed image warped
// with the mode, with the program's contrast and brightness when
// useAdjustments is set (1.0 and 1.0 otherwise), nearest sampling and white
// transparency when whiteTransparent is set. A target without a committed
// image has its drawing committed first. Ends with the keep question unless
// stopped; rotation and correction effects set the keep preset before.
void MergePicture(const MergeTarget& source, MergeTarget& target, int16_t mode, bool useAdjustments,
                  bool whiteTransparent, core::JobSink& sink);

// The target's corners 1 to 4 as 0-based pixel positions in a picture with
// the given frame: ConvertGeoToPixel's positions before they are rounded to
// whole pixels (its rounded ones where it fails); the inside flag is not used.
WarpCorners TargetCornersIn(const geodesy::PictureFrame& sourceFrame, const geodesy::PictureFrame& targetFrame);

}  // namespace imagery
