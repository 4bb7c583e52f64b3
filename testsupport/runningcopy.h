#pragma once
// A running copy of the program under test, as another copy of the program
// started beside it: a child of the test (the same program file) that waits
// until it is ended, at the latest when the object goes.
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

struct RunningCopy {
  pid_t pid = ::fork();
  RunningCopy() {
    if (pid == 0)
      for (;;) ::pause();
  }
  ~RunningCopy() { End(); }
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;
  void End() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

}  // namespace testsupport
