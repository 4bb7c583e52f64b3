#pragma once
// Runs one step of a procedure that goes on past a failing statement: a step
// that throws is left as it was, the failure is logged with the step's name,
// and the procedure continues with the next step.
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace core {

// Reports a failed step: "step <name> failed: <what>" on the program's log
// (standard error), or to the sink that tests set.
void LogFailedStep(const std::string& step, const char* what);
using FailedStepSink = std::function<void(const std::string& step, const std::string& what)>;
FailedStepSink SetFailedStepSink(FailedStepSink sink);

// Where a step stands in the code, filled by the compiler at the call. The
// compiler builtins serve every compiler the program is built with (clang 14's
// standard library has no std::source_location).
struct CodePlace {
  const char* file = "";
  unsigned line = 0;
  const char* function = "";
};

// The name of a step without one of its own: the file, line and function it stands in.
std::string StepNameAt(const CodePlace& where);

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

// Runs one step as RunGuarded does and answers what its throw said (empty
// for one that is not a standard exception), or nothing when it did not
// throw: for a caller that tells the failure as well as logging it.
template <typename F>
std::optional<std::string> RunGuardedReason(const char* step, F&& body) {
  try {
    body();
    return std::nullopt;
  } catch (const std::exception& e) {
    LogFailedStep(step, e.what());
    return std::string(e.what());
  } catch (...) {
    LogFailedStep(step, "not a standard exception");
    return std::string();
  }
}

// A step named by where it stands in the code.
template <typename F>
void RunGuarded(F&& body, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                const char* function = __builtin_FUNCTION()) {
  const CodePlace where{file, line, function};
  try {
    body();
  } catch (const std::exception& e) {
    LogFailedStep(StepNameAt(where), e.what());
  } catch (...) {
    LogFailedStep(StepNameAt(where), "not a standard exception");
  }
}

}  // namespace core
