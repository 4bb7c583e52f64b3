#include "core/orderedpipeline.h"

namespace core {

int& StudyThreads() {
  static int threads = 0;
  return threads;
}

int ResolveStudyThreads(int64_t items) {
  int threads = StudyThreads() > 0 ? StudyThreads() : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (items < threads) threads = static_cast<int>(std::max<int64_t>(1, items));
  return std::max(1, threads);
}

}  // namespace core
