#include "overlays/greyscale.h"

#include "core/jobsink.h"
#include "core/texts.h"
#include "overlays/effectframe.h"
#include "overlays/effectrows.h"
#include "pictures/pictureset.h"

namespace overlays {

namespace {
const char kGreyPage[] = "06350641062D06470020062E062706A90633062A063106CC";  // grey page
const char kGreyPageFailed[] =  // error in the grey page
    "062E063706270020062F06310020" "06350641062D06470020062E062706A90633062A063106CC";
}  // namespace

void GreyPixelRows(core::PixelArray& pixels, int32_t firstRow, int32_t lastRow) {
  const effectrows::GreyRowFunction grey = effectrows::GreyRow();
  for (int32_t r = firstRow; r <= lastRow; ++r) grey(pixels.Row(r), pixels.width());
}

void GreyScalePicture(core::JobSink& sink) {
  pictures::Picture* picture = pictures::Pictures().Current();
  // Kept alive while the job pumps events, should its window close.
  const std::shared_ptr<pictures::Picture> hold = pictures::Pictures().Hold(picture);
  sink.Begin(15);
  sink.SetMaximum(picture ? float(picture->Height()) : 0);
  sink.Pump();
  core::PixelArray pixels;
  int32_t reached = 0;
  // A failure ends the job as a stop does (nothing written back) and is said
  // on the status line after the end, where it read as the user's stop.
  bool failed = false;
  if (!picture || !PictureFitsPixelArray(*picture) || !CommittedPixels(*picture, pixels) || pixels.empty()) {
    failed = true;
    sink.Stop();
  } else {
    // Rows are greyed on the study threads; pause, events and Stop on this one.
    const bool done = ForEachRow(1, pixels.height(), 0, [&](int32_t r) { GreyPixelRows(pixels, r, r); }, [&](int32_t r) {
      reached = r;
      sink.WaitIfPaused();
      return r % 32 != 0 || sink.ShowProgress(float(r));
    });
    if (!done) {
      failed = !sink.Stopped();  // a row failed; a stop is the user's
      sink.Stop();  // nothing is written back
    }
    if (!sink.Stopped()) sink.ShowProgress(float(pixels.height() + 1));
  }
  if (!sink.Stopped()) {
    ShowPixels(*picture, pixels);
    sink.Progress(reached);
    if (AskKeep(picture, core::ResolveText(kGreyPage))) picture->Mapmode = 0;
  }
  core::EndJobSaying(sink, failed ? core::ResolveText(kGreyPageFailed) : QString());
}

void GreyActivePicture(core::JobSink& sink) {
  pictures::PictureSet& set = pictures::Pictures();
  if (!set.Active()) return;
  set.SetCurrent(set.Active());
  GreyScalePicture(sink);
}

}  // namespace overlays
