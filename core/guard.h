#pragma once
// Runs one step of a procedure that goes on past a failing statement: a step
// that throws is left as it was, the failure is logged with the step's name,
// and the procedure continues with the next step.
#include <exception>
#include <functional>
#include <source_location>
#include <string>

namespace core {

// Reports a failed step: "step <name> failed: <what>" on the program's log
// (standard error), or to the sink that tests set.
void LogFailedStep(const std::string& step, const char* what);
using FailedStepSink = std::function<void(const std::string& step, const std::string& what)>;
FailedStepSink SetFailedStepSink(FailedStepSink sink);

// The name of a step without one of its own: the file, line and function it stands in.
std::string StepNameAt(const std::source_location& where);

template <typename F>
void RunGuarded(const char* step, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    LogFailedStep(step, e.what());
  } catch (...) {
    LogFailedStep(step, "not a standard exception");
  }
}

// A step named by where it stands in the code.
template <typename F>
void RunGuarded(F&& body, std::source_location where = std::source_location::current()) {
  try {
    body();
  } catch (const std::exception& e) {
    LogFailedStep(StepNameAt(where), e.what());
  } catch (...) {
    LogFailedStep(StepNameAt(where), "not a standard exception");
  }
}

}  // namespace core
