/*
 * Keeps the first failure of a run, tells it through the sink at once and repeats it when the job
 * ends.
 */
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
  // Set before Message, so a Fail made during that call returns at once.
  failed_ = true;
  text_ = core::FailureText(core::ResolveText(errorText_), why);
  sink.Message(text_, core::vbExclamation);
}

void StudyRunFailure::EndJob(core::JobSink& sink) {
  core::EndJobSaying(sink, failed_ ? text_ : QString());
}

}  // namespace studies
