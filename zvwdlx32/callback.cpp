// Version query and progress-callback registration.
#include "zvwdlx32/zvwdlx32.h"

#include <atomic>

namespace {
std::atomic<ZvProgressCallback> g_progress{nullptr};
}

ZVWDLX32_API ZvProgressCallback ZvCurrentProgressCallback() { return g_progress.load(); }

// Zero returns the version and leaves the registration as it is; any other value replaces the
// stored callback.
ZVWDLX32_API int32_t callback(intptr_t arg) {
  if (arg == 0) return kZvwdlx32Version;
  g_progress.store(reinterpret_cast<ZvProgressCallback>(arg));
  return 1;
}
