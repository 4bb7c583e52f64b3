/*
 * Forwards one sink's calls to the job control shared by the whole program, and records the
 * other's in its own fields. JobControlSink holds no state of its own, so a JobState set to 0
 * elsewhere shows in its next Stopped or Progress call. EndJobSaying works on either sink and
 * depends on the order Stop, End, Status.
 */
#include "core/jobsink.h"

#include "core/jobs.h"
#include "core/messages.h"

namespace core {

void JobControlSink::Begin(int16_t kind) { BeginJob(kind); }
void JobControlSink::End() { EndJob(); }
void JobControlSink::SetMaximum(float maximum) { JobControl().ProgressMaximum = maximum; }
float JobControlSink::Maximum() const { return JobControl().ProgressMaximum; }
void JobControlSink::SetParts(int32_t count) {
  JobControl().JobPartCount = count;
  JobControl().JobPartsDone = 0;
}
void JobControlSink::PartDone() { ++JobControl().JobPartsDone; }
bool JobControlSink::Progress(int32_t count) { return ReportJobProgress(count) != 0; }
bool JobControlSink::ShowProgress(float value) {
  SetProgress(value);
  // Events run before the state is read, so a Stop handled during this pump already makes the call
  // return false.
  CurrentJobUi().PumpEvents();
  return JobState() != 0;
}
void JobControlSink::Pump() { CurrentJobUi().PumpEvents(); }
// Without core:: the name would find this method, which takes no argument.
void JobControlSink::WaitIfPaused() { core::WaitIfPaused(false); }
bool JobControlSink::Stopped() const { return JobState() == 0; }
void JobControlSink::Stop() { JobState() = 0; }
void JobControlSink::GoOn() { JobState() = 1; }
bool JobControlSink::SlowMotion() const { return JobControl().SlowFlag != 0; }
void JobControlSink::Sleep(int32_t milliseconds) { CurrentJobUi().Sleep(milliseconds); }
void JobControlSink::Status(const QString& text) { SetStatusText(text); }
int32_t JobControlSink::Message(const QString& prompt, int32_t style) { return ShowMessage(prompt, style); }

void QuietJobSink::Begin(int16_t k) {
  kind = k;
  running = true;
  stopped = false;
}

bool QuietJobSink::Progress(int32_t count) {
  progress.push_back(count);
  // The stop holds: with stopAt 20, a count of 20 and then one of 5 both return false, until Begin
  // or GoOn clears it.
  if (stopAt >= 0 && count >= stopAt) stopped = true;
  return !stopped;
}

int32_t QuietJobSink::Message(const QString& prompt, int32_t style) {
  messages.push_back(prompt);
  return DefaultButtonOf(style);
}

void EndJobSaying(JobSink& sink, const QString& failure) {
  if (!failure.isEmpty()) sink.Stop();
  sink.End();
  if (!failure.isEmpty()) sink.Status(failure);
}

QString FailureText(const QString& errorText, const QString& why) {
  if (!why.isEmpty()) return errorText + why;
  QString text = errorText.trimmed();
  // Trimming comes first to bring the colon to the end: "error x: " becomes "error x".
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text;
}

}  // namespace core
