#pragma once
// Long-job control: one program-wide job state, progress, pause and slow
// motion, stop. The logic lives here; what a job shows on screen (menus,
// Stop button, progress bar, status line) goes through JobUi, which the main
// window binds at start-up and tests replace.
//
// Calling order of a job: set JobPartCount (and JobPictureBox or
// the current picture where the kind needs them); BeginJob(kind); loop: a
// slice of work, ReportJobProgress(counter) (or SetProgress and
// WaitIfPaused), leave when JobState() is 0 or the call returned 0; EndJob().
// There is no stack of jobs: a BeginJob inside a running job replaces kind,
// text and maximum and keeps JobPartsDone; one EndJob ends both.
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace core {

// What the job control asks of the windows and of the program state it does
// not own. Every call must be safe to make with no window open; the defaults
// do nothing.
class JobUi {
 public:
  virtual ~JobUi() = default;
  // Runs pending window events once.
  virtual void PumpEvents() {}
  // Locks the interface for a job: link windows' menus 1 to 3 disabled and
  // their Stop menu shown, picture boxes disabled, the main window's menus
  // 1 to 7 disabled and Stop enabled, the toolbar reduced to the Stop button.
  virtual void OnBeginJob(int16_t /*kind*/) {}
  // Unlocks it again: menus, picture boxes (the active one focused), toolbar
  // buttons by their visibility flags, Stop hidden, both progress shapes hidden.
  virtual void OnEndJob() {}
  // Draws the progress bar: value is the whole percentage (1 to 100) and
  // maximum 100; called only when something visible changes. A value of 0
  // hides the bar (the progress label keeps its text).
  virtual void ShowProgress(float /*value*/, float /*maximum*/) {}
  // Puts a text into the status line.
  virtual void ShowStatusText(const QString& /*text*/) {}
  // The pause or slow state just changed (the status text is set as well).
  virtual void ShowPauseState(bool /*paused*/, bool /*slow*/) {}
  // Blocks without pumping events.
  virtual void Sleep(int /*milliseconds*/) {}
  // Kind 12: the library drew into the target picture; show it.
  virtual void RefreshJobPicture(int16_t /*kind*/) {}
  // Hides the unit and link overlays of every picture window.
  virtual void ClearPictureOverlays() {}
  // Sets the progress label of the main window.
  virtual void SetProgressLabel(const QString& /*text*/) {}
  // Lays the main window's toolbar and status bar out again.
  virtual void LayoutMainWindow() {}
  // Highest column and row index of the elevation grid (-1 without grid) and
  // highest index of the unit records; by default asked of core's ports.
  virtual int32_t ElevationGridLastColumn();
  virtual int32_t ElevationGridLastRow();
  virtual int32_t UnitLastIndex();
  // Height of JobPictureBox in its scale units.
  virtual float JobPictureBoxHeight() { return 0; }
  // Width and height in pixels of the current picture.
  virtual int32_t TargetPictureWidth() { return 0; }
  virtual int32_t TargetPictureHeight() { return 0; }
  // Seconds since midnight (the redraw timing of the progress bar).
  virtual double Now();
};

struct JobStateRecord {
  int16_t JobState = 0;        // 0 idle, else the running job kind; also modal dialog results
  int32_t JobPartCount = 0;    // parts of a multi-part job
  int32_t JobPartsDone = 0;
  float ProgressMaximum = 0;   // the progress value shown as 100 %
  QString StatusText;          // the text last put into the status line
  int16_t PauseFlag = 0;       // 16-bit booleans: -1 true, 0 false
  int16_t SlowFlag = 0;
  QObject* JobPictureBox = nullptr;        // the picture box a kind-10 job draws into
  // Kept by SetProgress between calls.
  int16_t LastPercentage = 0;
  int16_t DrawnPercentage = 0;
  double NextForcedRedraw = 0;  // seconds since midnight
};

JobStateRecord& JobControl();
inline int16_t& JobState() { return JobControl().JobState; }

// Back to the idle state of program start (tests).
void ResetJobControl();

// Binds the windows' side; null restores the silent default.
void SetJobUi(JobUi* ui);
JobUi& CurrentJobUi();

// The stored status text of a job kind (resolved); empty for kinds without one.
QString JobStatusText(int16_t kind);

void BeginJob(int16_t kind);
void EndJob();

// Adds a function that EndJob calls after the job has ended (JobState 0).
void AddEndJobListener(std::function<void()> listener);
// Pumps events, shows progress for counts that are multiples of 8, honours
// pause and slow motion; returns the smaller of JobState and 1 (1 while the
// job runs, 0 after a stop). Its shape is the library's progress callback.
int32_t ReportJobProgress(int32_t count);
void SetProgress(float value);
void SetStatusText(const QString& text);
void WaitIfPaused(bool changed);

// The shared texts of the end of a job.
QString CompletedText();        // "completed"
QString StoppedByUserText();    // "stopped by user."
QString ReadyText();            // "ready"

}  // namespace core
