#include "core/orderedpipeline.h"

#include <deque>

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

namespace {

// The kept threads. Never destroyed: a thread may still wait on it while the
// program's statics go at exit, so it is left to the end of the process with
// its threads (detached, each blocked on the pool's condition).
class ThreadKeeper {
 public:
  static ThreadKeeper& Instance() {
    static ThreadKeeper* pool = new ThreadKeeper;
    return *pool;
  }
  bool Run(std::function<void()> task) {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(std::move(task));
    if (idle_ >= static_cast<int>(queue_.size())) {
      work_.notify_one();
      return true;
    }
    try {
      std::thread([this] { Serve(); }).detach();
    } catch (...) {
      queue_.pop_back();
      return false;
    }
    ++threads_;
    return true;
  }
  int Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ++idle_;
      work_.wait(lock, [&] { return !queue_.empty(); });
      --idle_;
      std::function<void()> task = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      task();
      task = nullptr;  // what it holds goes before the thread waits again
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;
  std::deque<std::function<void()>> queue_;
  int idle_ = 0;     // threads waiting for a task
  int threads_ = 0;  // threads made
};

}  // namespace

struct WorkerCrew::State {
  std::mutex mutex;
  std::condition_variable done;
  int running = 0;
};

WorkerCrew::WorkerCrew() : state_(std::make_shared<State>()) {}

bool WorkerCrew::Start(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->running;
  }
  const bool started = ThreadKeeper::Instance().Run([state = state_, task = std::move(task)] {
    try {
      task();
    } catch (...) {
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    if (--state->running == 0) state->done.notify_all();
  });
  if (!started) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    --state_->running;
    return false;
  }
  ++started_;
  return true;
}

int WorkerCrew::KeptThreads() { return ThreadKeeper::Instance().Threads(); }

void WorkerCrew::Join() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->done.wait(lock, [&] { return state_->running == 0; });
  started_ = 0;
}

}  // namespace core
