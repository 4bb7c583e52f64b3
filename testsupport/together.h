#pragma once
// Runs copies of one piece of work on their own threads, released together
// once every thread has started, so that tests of two copies of the program
// racing for one file or folder meet the race instead of running in turn.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace testsupport {

inline void RunTogether(int copies, const std::function<void(int)>& work) {
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < copies; ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (ready.load() < copies) std::this_thread::yield();
      work(i);
    });
  for (std::thread& t : threads) t.join();
}

}  // namespace testsupport
