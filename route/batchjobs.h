#pragma once
// The batch runner: a job file named on the command line runs coverage
// studies without a user. For each record it builds a two-unit network
// around the transmitter, the elevation map of the area from local SRTM
// tiles (with land cover when asked), draws the map picture, computes the
// coverage on it (single polar when an azimuth window is given, otherwise
// combined), saves the picture with its companions and logs the job beside
// it. Nothing waits for a user: every message goes to the standard error,
// naming the record's line, and takes its default answer. The runner returns
// the program's exit status; start-up then ends the program at once, with no
// question and no settings saved.
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace route {

// Exit statuses.
constexpr int kBatchAllDone = 0;     // every record finished or had its output already
constexpr int kBatchFailed = 1;      // a record failed (see BatchFailure)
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
  QString endCaption;              // the main window's caption at the end
  QString warning;                 // the closing warning, empty when none
};

// What tests replace.
struct BatchRunHooks {
  std::function<QDateTime()> clock;      // default: the current time
  int64_t threadId = 0;                  // 0: the running thread's
  std::function<void(int ms)> wait;      // the closing pause; default: sleeps without events
  // Messages as shown, with the line of the record being run (0 outside one);
  // default: standard error.
  std::function<void(int32_t line, const QString& prompt)> message;
};

// Runs the job file and reports what happened.
BatchRunReport RunBatchJobsWith(const QString& jobFile, const BatchRunHooks& hooks);

// The summary written to the standard error at the end: the counts and each
// failed record by line and output.
QString BatchSummaryText(const QString& jobFile, const BatchRunReport& report);

// The runner as start-up calls it: runs, writes the summary to the standard
// error, returns the exit status.
int RunBatchJobs(const QString& jobFile);

// Resolves a path of the job file: '\' and '/' both separate, a relative path
// is taken from the job file's folder, and existing folders and files are
// found without regard to case.
QString ResolveJobPath(const QString& text, const QString& jobFolder);

}  // namespace route
