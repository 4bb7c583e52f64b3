#pragma once
// Long-job control: one program-wide job state, progress, pause and slow
// motion, stop. The logic lives here; what a job shows on screen (menus,
// Stop button, progress bar, status line) goes through JobUi, which the main
// window binds at start-up and tests replace.
#include <QString>

#include <cstdint>
#include <functional>

namespace core {

// What the job control asks of the windows. Every call must be safe to make
// with no window open.
class JobUi {
 public:
  virtual ~JobUi() = default;
  virtual void PumpEvents() {}
  virtual void OnBeginJob(int16_t /*kind*/) {}  // disable menus, show Stop
  virtual void OnEndJob() {}                    // restore menus and toolbar
  virtual void ShowProgress(float /*value*/, float /*maximum*/) {}
  virtual void ShowStatusText(const QString& /*text*/) {}
  virtual void ShowPauseState(bool /*paused*/, bool /*slow*/) {}
  virtual void Sleep(int /*milliseconds*/) {}
  virtual void RefreshJobPicture(int16_t /*kind*/) {}
};

struct JobStateRecord {
  int16_t JobState = 0;        // 0 idle, else the running job kind; also modal dialog results
  int32_t JobPartCount = 0;    // parts of a multi-part job
  int32_t JobPartsDone = 0;
  float ProgressMaximum = 100;
  QString StatusText;
  int16_t PauseFlag = 0;       // 16-bit booleans: -1 true, 0 false
  int16_t SlowFlag = 0;
};

JobStateRecord& JobControl();
inline int16_t& JobState() { return JobControl().JobState; }

// Binds the windows' side; null restores the silent default.
void SetJobUi(JobUi* ui);
JobUi& CurrentJobUi();

void BeginJob(int16_t kind);
void EndJob();

// Adds a function that EndJob calls after the job has ended (the downloads
// close the FTP connection they share within one job).
void AddEndJobListener(std::function<void()> listener);
int32_t ReportJobProgress(int32_t count);
void SetProgress(float value);
void SetStatusText(const QString& text);
void WaitIfPaused(bool changed);

}  // namespace core
