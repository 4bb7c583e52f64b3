#pragma once
// How a long computation (a study, a drawing, a picture effect) reports on
// itself: the span of the job, its progress, letting window events run, the
// user's Stop and pause, the status line and messages. An engine takes a sink
// as a parameter and touches nothing else of the program's job control, so
// the same engine runs from a dialog (JobControlSink), in a batch and in tests
// (QuietJobSink).
#include <QString>

#include <cstdint>
#include <vector>

namespace core {

class JobSink {
 public:
  virtual ~JobSink() = default;
  // The job of this kind starts (locks the interface) and ends (unlocks it).
  // Every Begin is matched by one End, on every path.
  virtual void Begin(int16_t kind) = 0;
  virtual void End() = 0;
  // The count that shows as 100 %, and what it is now (the job's kind may
  // have set it at Begin; a sink that does not keep it says 0).
  virtual void SetMaximum(float maximum) = 0;
  virtual float Maximum() const { return 0; }
  // A job made of parts (tiles, files): their count, given before Begin
  // (none done yet), and one more part done. A sink that shows progress by
  // parts uses them; others ignore them.
  virtual void SetParts(int32_t /*count*/) {}
  virtual void PartDone() {}
  // Work done so far: shows progress and lets events run; false once the job
  // was stopped (then the engine leaves its loop).
  virtual bool Progress(int32_t count) = 0;
  // Work done so far as a value against the maximum, fractions allowed (a
  // row within one of several parts): shows it and lets events run; false
  // once the job was stopped. Unless a sink shows fractions, the count.
  virtual bool ShowProgress(float value) { return Progress(static_cast<int32_t>(value)); }
  // Lets pending window events run, without progress.
  virtual void Pump() = 0;
  // Blocks while the job is paused (slow motion included).
  virtual void WaitIfPaused() = 0;
  // True once the job was stopped, by Stop or by the user.
  virtual bool Stopped() const = 0;
  virtual void Stop() = 0;
  // The job counts as going on again (not stopped), so that End reports it
  // completed: a step that finished its work says so before the job ends.
  virtual void GoOn() {}
  // Slow motion is on (the user's toggle while a job runs): a job that can
  // show its steps one at a time does so.
  virtual bool SlowMotion() const { return false; }
  // A wait meant for a person watching (a failure left on the status line a
  // moment); a sink nobody watches does not wait.
  virtual void Sleep(int32_t /*milliseconds*/) {}
  // A text for the status line.
  virtual void Status(const QString& text) = 0;
  // A message (resolved text) with a message-box style; the pressed button.
  virtual int32_t Message(const QString& prompt, int32_t style) = 0;
};

// Ends the sink's job. A job that failed (`failure` not empty: what the
// status line is to say of it) ends as a stop does, so its end does not read
// "completed.", and the failure then stands on the status line; a Stop still
// reads "stopped by user." and a finished job "completed.".
void EndJobSaying(JobSink& sink, const QString& failure);

// A failure's text: the stored `errorText` ("error …: ", resolved) followed
// by why; without a reason the text ends at what failed.
QString FailureText(const QString& errorText, const QString& why);


// The program's job control: BeginJob/EndJob, ReportJobProgress, JobState 0
// as Stop, ShowMessage, the status line.
class JobControlSink : public JobSink {
 public:
  void Begin(int16_t kind) override;
  void End() override;
  void SetMaximum(float maximum) override;
  float Maximum() const override;
  // JobPartCount and JobPartsDone.
  void SetParts(int32_t count) override;
  void PartDone() override;
  bool Progress(int32_t count) override;
  bool ShowProgress(float value) override;
  void Pump() override;
  void WaitIfPaused() override;
  bool Stopped() const override;
  void Stop() override;
  // JobState 1.
  void GoOn() override;
  // SlowFlag, and the window's sleep.
  bool SlowMotion() const override;
  void Sleep(int32_t milliseconds) override;
  void Status(const QString& text) override;
  int32_t Message(const QString& prompt, int32_t style) override;
};

// No window and no job control: nothing pumps or waits, messages are kept
// and answered with their style's default button, and the job stops on Stop
// or at the first Progress call whose count reaches stopAt.
class QuietJobSink : public JobSink {
 public:
  void Begin(int16_t kind) override;
  void End() override { running = false; }
  void SetMaximum(float m) override { maximum = m; }
  float Maximum() const override { return maximum; }
  void SetParts(int32_t count) override {
    parts = count;
    partsDone = 0;
  }
  void PartDone() override { ++partsDone; }
  bool Progress(int32_t count) override;
  void Pump() override { ++pumps; }
  void WaitIfPaused() override {}
  bool Stopped() const override { return stopped; }
  void Stop() override { stopped = true; }
  void GoOn() override { stopped = false; }
  void Status(const QString& text) override { statusTexts.push_back(text); }
  int32_t Message(const QString& prompt, int32_t style) override;

  int32_t stopAt = -1;  // negative: never
  int16_t kind = 0;
  bool running = false;
  bool stopped = false;
  float maximum = 0;
  int32_t parts = 0;
  int32_t partsDone = 0;
  int pumps = 0;
  std::vector<int32_t> progress;
  std::vector<QString> statusTexts;
  std::vector<QString> messages;
};

}  // namespace core
