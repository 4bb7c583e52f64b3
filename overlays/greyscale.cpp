#include "overlays/greyscale.h"

#include "core/jobs.h"
#include "core/texts.h"
#include "overlays/effectframe.h"
#include "overlays/effectrows.h"
#include "pictures/pictureset.h"

namespace overlays {

namespace {
const char kGreyPage[] = "06350641062D06470020062E062706A9063306CC062A063106CC";  // grey page
}  // namespace

void GreyPixelRows(core::PixelArray& pixels, int32_t firstRow, int32_t lastRow) {
  const effectrows::GreyRowFunction grey = effectrows::GreyRow();
  for (int32_t r = firstRow; r <= lastRow; ++r) grey(pixels.Row(r), pixels.width());
}

void GreyScalePicture() {
  pictures::Picture* picture = pictures::Pictures().Current();
  // Kept alive while the job pumps events, should its window close.
  const std::shared_ptr<pictures::Picture> hold = pictures::Pictures().Hold(picture);
  core::BeginJob(15);
  core::JobControl().ProgressMaximum = picture ? float(picture->Height()) : 0;
  core::CurrentJobUi().PumpEvents();
  core::PixelArray pixels;
  int32_t reached = 0;
  if (!picture || !CommittedPixels(*picture, pixels) || pixels.empty()) {
    core::JobState() = 0;
  } else {
    // Rows are greyed on the study threads; pause, events and Stop on this one.
    const bool done = ForEachRow(1, pixels.height(), 0, [&](int32_t r) { GreyPixelRows(pixels, r, r); }, [&](int32_t r) {
      reached = r;
      core::WaitIfPaused(false);
      if (r % 32 == 0) {
        core::CurrentJobUi().PumpEvents();
        core::SetProgress(float(r));
        if (core::JobState() == 0) return false;
      }
      return true;
    });
    if (!done) core::JobState() = 0;  // stopped, or a row failed: nothing is written back
    if (core::JobState() > 0) core::SetProgress(float(pixels.height() + 1));
  }
  if (core::JobState() > 0) {
    ShowPixels(*picture, pixels);
    core::ReportJobProgress(reached);
    if (AskKeep(picture, core::ResolveText(kGreyPage))) picture->Mapmode = 0;
  }
  core::EndJob();
}

void GreyActivePicture() {
  pictures::PictureSet& set = pictures::Pictures();
  if (!set.Active()) return;
  set.SetCurrent(set.Active());
  GreyScalePicture();
}

}  // namespace overlays
