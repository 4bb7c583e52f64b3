#pragma once
// The batch runner: a job file named on the command line runs coverage
// studies without a user and without a window. For each record it builds a
// two-unit network around the transmitter and the elevation map of the area
// from local SRTM tiles (with land cover when asked) as the program's
// project, turns the record into a map picture of its own picture set and a
// polar (an azimuth window given) or combined coverage request, runs the
// study on that picture through a job sink, saves the picture with its
// companions and logs the job beside it. Nothing waits for a user: every
// message goes to the standard error, naming the record's line, and takes
// its default answer. The runner returns the program's exit status;
// start-up then ends the program at once, with no question and no settings
// saved.
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/jobsink.h"
#include "network/networkstate.h"
#include "route/batchjobfile.h"
#include "studies/combinedcoverage.h"
#include "studies/polarcoverage.h"

namespace route {

// Exit statuses.
constexpr int kBatchAllDone = 0;     // every record finished or had its output already
constexpr int kBatchFailed = 1;      // a record failed (see BatchFailure), or the file stopped early
constexpr int kBatchUnreadable = 2;  // the job file cannot be read

struct BatchFailure {
  int32_t line = 0;
  QString output;
  QString reason;
};

struct BatchRunReport {
  int exitStatus = kBatchAllDone;
  int32_t completed = 0;           // records that reached END
  int32_t skippedExisting = 0;     // records whose output existed
  std::vector<BatchFailure> failures;
  std::vector<BatchFailure> passedOver;  // records without a position or a cell size: no log, no picture
  // What was said of a record's antenna pattern file (missing or unreadable,
  // the antenna taken as omnidirectional), for each record that used it.
  std::vector<BatchFailure> notes;
  QString endCaption;              // the main window's caption at the end
  QString warning;                 // the closing warning, empty when none
  int32_t endLine = 0;             // the short line (or end of file) that ended the batch; 0 when none did
  int32_t linesNotRead = 0;        // job lines after it, never read
  bool endedEarly = false;         // lines were left unread, or nothing of the file was run
  bool endRequested = false;       // the system asked the program to end (SIGTERM, SIGHUP)
};

// What the log's event lines are stamped with; tests fix both.
struct BatchLogStamp {
  std::function<QDateTime()> clock;  // default: the current time
  int64_t threadId = 0;              // 0: the running thread's
};

// The batch's job sink for the program: no window, no pumping and no pause;
// a message (the runner's, the engines' and the closing text) is written to
// the standard error as "zvwirn: batch WHERE: text" (the runner puts the job
// file and the record's line in front of it) and takes its style's default
// answer. Progress and the status line are not shown.
class StandardErrorJobSink : public core::JobSink {
 public:
  void Begin(int16_t) override { stopped_ = false; }
  void End() override {}
  void SetMaximum(float) override {}
  bool Progress(int32_t) override { return !Stopped(); }
  void Pump() override {}
  void WaitIfPaused() override {}
  // Also once the system asked the program to end (the session logs out).
  bool Stopped() const override;
  void Stop() override { stopped_ = true; }
  void GoOn() override { stopped_ = false; }
  void Status(const QString&) override {}
  int32_t Message(const QString& prompt, int32_t style) override;

 private:
  bool stopped_ = false;
};

// The program's text of the closing warning's first line (a file that
// ended before any job could run, or a failed record).
QString BatchInvalidDataText();

// What a record asks to compute, as requests; the project it runs on (the
// two units, the net, the map) is the program's.
struct BatchStudy {
  bool polar = false;                  // field 23 above 0
  studies::PolarRequest polarRequest;
  studies::CombinedRequest combinedRequest;
  int16_t colorMode = 0;               // the legend's kind (SignalColorMode)
  std::array<float, 11> legendValues{};  // with a colour file
  QString problem;                     // an invalid azimuth window or band: the batch ends
};
// The requests of a record whose grid is N + 1 cells a side, with system 1's
// threshold (already raised by the power) and the project's coverage
// settings as the polar request's base.
BatchStudy BatchStudyOf(const BatchJobRecord& record, int32_t N, float rxThreshold,
                        const network::CoverageSettingsRecord& projectCoverage);

// Runs the job file and reports what happened. Every engine of a record
// reports to sink; its messages, the runner's own and the closing text go to
// sink's Message, each opened by where it was said ("JOBFILE line N: ", or
// "JOBFILE: " outside a record) and answered by it.
BatchRunReport RunBatchJobsWith(const QString& jobFile, core::JobSink& sink, const BatchLogStamp& stamp = {});

// The summary written to the standard error at the end: the counts, each
// failed record by line and output, each record passed over or with a note
// on its antenna pattern, and where a file that stopped early
// ended ("batch ended at line N; M lines not read"). A failed record's output
// over 256 characters, or its reason over 512, is cut there with "...".
QString BatchSummaryText(const QString& jobFile, const BatchRunReport& report);

// The runner as start-up calls it: runs on a StandardErrorJobSink, writes the
// summary to the standard error, returns the exit status.
int RunBatchJobs(const QString& jobFile);

// Resolves a path of the job file: '\' and '/' both separate, a relative path
// is taken from the job file's folder, and existing folders and files are
// found without regard to case.
QString ResolveJobPath(const QString& text, const QString& jobFolder);

}  // namespace route
