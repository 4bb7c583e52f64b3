#pragma once
// How a study's run ends when it fails inside its job: a step that throws (a
// run-time error, memory that cannot be had) or a failure the run finds
// itself (an image whose pixels cannot be read) is logged, told in a box, and
// ends the job as a stop, after which the status line says that the study
// failed and why. Without this the job ended as completed with nothing drawn.
// A user's Stop still ends as "stopped by user." and a run that went to its
// end as "completed.".
#include <QString>

#include <exception>
#include <new>

#include "core/guard.h"
#include "core/jobsink.h"

namespace studies {

class StudyRunFailure {
 public:
  // `errorText`: the study's stored text "error computing <the study>: ".
  explicit StudyRunFailure(const char* errorText) : errorText_(errorText) {}

  // Runs one step of the run; a step that throws is kept as the run's failure.
  template <typename F>
  void Guard(const char* step, core::JobSink& sink, F&& body) {
    try {
      body();
    } catch (const std::bad_alloc&) {
      core::LogFailedStep(step, "not enough memory");
      Fail(sink, NotEnoughMemoryText());
    } catch (const std::exception& e) {
      core::LogFailedStep(step, e.what());
      Fail(sink, QString::fromLocal8Bit(e.what()));
    } catch (...) {
      core::LogFailedStep(step, "not a standard exception");
      Fail(sink, QString());
    }
  }

  // A failure found without an exception; `why` (resolved text) may be empty.
  // Told once: a second failure of the same run keeps the first.
  void Fail(core::JobSink& sink, const QString& why);
  bool Failed() const { return failed_; }

  // The job's end: a failed run is stopped first, so the end does not say
  // "completed.", and the failure then stands on the status line.
  void EndJob(core::JobSink& sink);

  // "not enough memory", resolved.
  static QString NotEnoughMemoryText();

 private:
  const char* errorText_;
  bool failed_ = false;
  QString text_;
};

}  // namespace studies
