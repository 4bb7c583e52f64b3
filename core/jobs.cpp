#include "core/jobs.h"

#include "core/makerlib.h"

#include <vector>

namespace core {
namespace {
JobUi g_silentUi;
JobUi* g_ui = &g_silentUi;
std::vector<std::function<void()>>& EndJobListeners() {
  static std::vector<std::function<void()>> listeners;
  return listeners;
}
}  // namespace

JobStateRecord& JobControl() {
  static JobStateRecord state;
  return state;
}

void SetJobUi(JobUi* ui) { g_ui = ui ? ui : &g_silentUi; }
JobUi& CurrentJobUi() { return *g_ui; }

// Minimal job control; the full arithmetic of progress and the status texts
// of each job kind are completed with the core runtime.
void BeginJob(int16_t kind) {
  JobStateRecord& s = JobControl();
  g_ui->PumpEvents();
  g_ui->OnBeginJob(kind);
  MakerLibrary::Instance().RegisterProgressCallback(&ReportJobProgress);
  if (s.JobState == 0) s.JobPartsDone = 0;
  s.JobState = kind;
  s.SlowFlag = 0;
  s.PauseFlag = 0;
  SetProgress(0.0001f);
}

void EndJob() {
  JobStateRecord& s = JobControl();
  g_ui->OnEndJob();
  SetProgress(0);
  s.JobState = 0;
  for (const auto& listener : EndJobListeners()) listener();
}

void AddEndJobListener(std::function<void()> listener) { EndJobListeners().push_back(std::move(listener)); }

int32_t ReportJobProgress(int32_t count) {
  JobStateRecord& s = JobControl();
  g_ui->PumpEvents();
  if (s.ProgressMaximum > 0) SetProgress(float(count));
  WaitIfPaused(false);
  return s.JobState > 0 ? 1 : 0;
}

void SetProgress(float value) { g_ui->ShowProgress(value, JobControl().ProgressMaximum); }

void SetStatusText(const QString& text) {
  JobControl().StatusText = text;
  g_ui->ShowStatusText(text);
}

void WaitIfPaused(bool changed) {
  JobStateRecord& s = JobControl();
  if (changed) g_ui->ShowPauseState(s.PauseFlag != 0, s.SlowFlag != 0);
  while (s.PauseFlag != 0 && s.JobState > 0) {
    g_ui->PumpEvents();
    g_ui->Sleep(50);
  }
  if (s.SlowFlag != 0) g_ui->Sleep(100);
}

}  // namespace core
