#include "studies/runfailure.h"

#include "core/messages.h"
#include "core/texts.h"

namespace studies {

namespace {
const char kNoMemory[] = "062D0627064106380647002006A90627064106CC0020064606CC0633062A";  // not enough memory
}  // namespace

QString StudyRunFailure::NotEnoughMemoryText() { return core::ResolveText(kNoMemory); }

void StudyRunFailure::Fail(core::JobSink& sink, const QString& why) {
  if (failed_) return;
  failed_ = true;
  text_ = core::ResolveText(errorText_);
  // Without a reason the text ends at the study's name.
  if (why.isEmpty()) {
    text_ = text_.trimmed();
    if (text_.endsWith(QLatin1Char(':'))) text_.chop(1);
  } else {
    text_ += why;
  }
  sink.Message(text_, core::vbExclamation);
}

void StudyRunFailure::EndJob(core::JobSink& sink) {
  if (failed_) sink.Stop();
  sink.End();
  if (failed_) sink.Status(text_);
}

}  // namespace studies
