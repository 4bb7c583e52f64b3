#include "core/guard.h"

#include <QtGlobal>

namespace core {
namespace {
FailedStepSink& Sink() {
  static FailedStepSink sink;
  return sink;
}
}  // namespace

void LogFailedStep(const std::string& step, const char* what) {
  // The log must never be what makes a guarded procedure stop.
  try {
    if (Sink()) Sink()(step, what ? what : "");
    else qWarning("step %s failed: %s", step.c_str(), what ? what : "");
  } catch (...) {
  }
}

FailedStepSink SetFailedStepSink(FailedStepSink sink) {
  FailedStepSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

std::string StepNameAt(const CodePlace& where) {
  // The last two parts of the file's path are enough to find it.
  std::string file = where.file;
  const size_t last = file.find_last_of("/\\");
  if (last != std::string::npos && last > 0) {
    const size_t before = file.find_last_of("/\\", last - 1);
    if (before != std::string::npos) file = file.substr(before + 1);
  }
  return file + ":" + std::to_string(where.line) + " in " + where.function;
}

}  // namespace core
