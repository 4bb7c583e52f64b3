#pragma once
// The memory a piece of work adds at its peak, measured in a child of the
// test that runs it, so that what the test held before (and what it frees
// later) does not hide it.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace testsupport {

// The most memory, in MiB (up to 254), that `work` adds to the peak of a
// child of the test that runs it; -1 when `work` returned false or the child
// did not end by itself.
inline int64_t AddedPeakMiB(const std::function<bool()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    struct rusage before {}, after {};
    ::getrusage(RUSAGE_SELF, &before);
    const bool ok = work();
    ::getrusage(RUSAGE_SELF, &after);
    ::_exit(ok ? int(std::min<long>(254, (after.ru_maxrss - before.ru_maxrss) / 1024)) : 255);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testsupport
