#pragma once
// For tests: the progress bar as the program's job control draws it for a job
// run on a core::JobControlSink: every percentage shown, in order (0: the bar
// hidden). Its clock moves a second a call, so no redraw is held back. The job
// control is reset when it is set up and given back.
#include <vector>

#include "core/jobs.h"

namespace testsupport {

class BarRecorder : public core::JobUi {
 public:
  BarRecorder() {
    core::ResetJobControl();
    core::SetJobUi(this);
  }
  ~BarRecorder() override {
    core::SetJobUi(nullptr);
    core::ResetJobControl();
  }
  void ShowProgress(float value, float /*maximum*/) override { shown.push_back(int(value)); }
  double Now() override { return clock += 1; }
  std::vector<int> shown;
  double clock = 0;
};

}  // namespace testsupport
