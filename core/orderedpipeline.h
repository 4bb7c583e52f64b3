#pragma once
// One ordered pipeline for the heavy engines (coverage radials, grid rows,
// route points): items are computed a bounded distance ahead of the caller,
// and the caller (the window thread) takes them strictly in order 0, 1, 2,
// ... and does everything that must happen in order (painting, sums,
// progress, Stop) itself. So any number of threads gives the same results as
// one.
//
//   struct Row { ... };                     // reused: Compute overwrites it
//   struct Scratch { ... };                 // one per computing thread (own arrays)
//   core::OrderedPipeline<Row, Scratch> rows(count, core::ResolveStudyThreads(count),
//       [&](Scratch& s, int64_t i, Row& out) { ComputeRow(plan, i, out, s); });
//   for (int64_t i = 0; i < count; ++i) {
//     const Row& r = rows.Take(i);         // waits for row i
//     ...paint r...; if (stopped) break;
//   }
//   rows.Stop();                            // rows not started are dropped
//
// The caller is one of the `threads`: threads - 1 workers are started, and a
// Take that finds its item not ready computes the next item not yet started
// (within the look-ahead) on the calling thread instead of waiting idle. So
// n threads keep n processors busy, the caller's in-order work included,
// without one more thread competing for them. With one thread nothing is
// started: Take computes the item on the calling thread. The compute
// function must touch nothing but its arguments and what is read-only for
// the run. An item whose computation throws is handed out all the same,
// marked failed (Take's `failed`), after `onFailure` had the chance to put it
// into a neutral state.
//
// A worker the system stops running for a while (another program took its
// processor) must not hold the caller up: when the item the caller waits for
// has been with one worker about twice as long as an item takes, and the
// caller has nothing else to compute (no fresh item within the look-ahead),
// the caller computes that item again itself, into a copy of its own. Whichever copy is done first is handed
// out, the other is dropped unseen, so every item is taken once and the
// results are the same. This needs a compute function that writes nothing
// but its item and its scratch (running it twice for one item, at once on
// two threads, must be harmless); one that writes shared output, files or
// anything else beyond them passes Duplicates::Never.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace core {

// Worker threads of the studies and other grid or radial engines: 0 (the
// default) is one per processor. Tests and benchmarks set it.
int& StudyThreads();
// The threads a run of `items` items uses: StudyThreads() (or the number of
// processors), at least 1 and at most `items`.
int ResolveStudyThreads(int64_t items);

// Workers started on threads that are kept for the next run: starting a
// thread costs a good part of a millisecond on some systems, several times a
// run's in-order work for a fast study, and a window thread starts many runs.
// The threads live as long as the program; a run's workers are handed to
// those idle, and a new thread is made only when none is.
class WorkerCrew {
 public:
  WorkerCrew();
  ~WorkerCrew() { Join(); }
  WorkerCrew(const WorkerCrew&) = delete;
  WorkerCrew& operator=(const WorkerCrew&) = delete;
  // Runs `task` on a kept thread; false when no thread could be had.
  bool Start(std::function<void()> task);
  // Waits until every task started has returned.
  void Join();
  // The tasks started (and not yet joined).
  int Size() const { return started_; }
  // The threads kept so far, busy or idle (tests).
  static int KeptThreads();

 private:
  struct State;
  std::shared_ptr<State> state_;
  int started_ = 0;
};

struct NoScratch {};

// Whether a late item may be computed a second time (see above).
enum class Duplicates { Allowed, Never };

template <class Item, class Scratch = NoScratch>
class OrderedPipeline {
 public:
  using Compute = std::function<void(Scratch&, int64_t, Item&)>;
  using Failure = std::function<void(int64_t, Item&)>;

  // Items 0 .. count - 1; `lookahead` (0: 4 a thread, at least 8) bounds how
  // many items may be computed ahead of the one last taken.
  OrderedPipeline(int64_t count, int threads, Compute compute, Failure onFailure = {}, int64_t lookahead = 0,
                  Duplicates duplicates = Duplicates::Allowed)
      : count_(std::max<int64_t>(0, count)),
        compute_(std::move(compute)),
        onFailure_(std::move(onFailure)),
        duplicates_(duplicates == Duplicates::Allowed) {
    threads = std::max(1, threads);
    if (threads > 1 && count_ > 1) {
      lookahead_ = lookahead > 0 ? lookahead : std::max<int64_t>(8, 4 * static_cast<int64_t>(threads));
      lookahead_ = std::max<int64_t>(1, std::min(lookahead_, count_));
    }
    // One slot more than the look-ahead: the item taken last and the one
    // before it stay untouched while workers fill the slots ahead. A slot's
    // copy of the item is made by the thread that first computes into it,
    // so the copies of a long look-ahead are made (and their memory first
    // touched) on the computing threads at once, not here one by one.
    slots_.resize(static_cast<size_t>(lookahead_ + 1));
    if (threads <= 1 || count_ <= 1) return;
    for (int t = 1; t < threads; ++t)
      if (!crew_.Start([this] { Work(); })) break;  // fewer threads than asked for; none at all: the caller computes
  }
  ~OrderedPipeline() { Stop(); }
  OrderedPipeline(const OrderedPipeline&) = delete;
  OrderedPipeline& operator=(const OrderedPipeline&) = delete;

  // Item i, computed; i must be the item after the one taken last (0 first)
  // and below the count. It stays valid until item i + 2 is taken.
  Item& Take(int64_t i, bool* failed = nullptr) {
    Slot& slot = slots_[SlotOf(i)];
    if (crew_.Size() == 0) {
      if (!slot.item) slot.item = std::make_unique<Item>();
      const bool ok = Run(inlineScratch_, i, *slot.item);
      if (failed) *failed = !ok;
      return *slot.item;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    taken_ = i;
    // One more item may start: a worker waiting for room is woken.
    if (idleWorkers_ > 0) work_.notify_one();
    while (slot.ready != i) {
      if (!cancel_ && (count_ - next_ > crew_.Size() || i >= next_) && next_ < taken_ + lookahead_) {
        // Rather than wait, the caller computes the next item itself (item
        // i first, should no worker have begun it yet). The last items,
        // one a worker, are left to the workers: the caller still has the
        // in-order work of the items before them to do; but one the caller
        // needs now and no worker has begun (every worker busy, or not
        // running) it computes itself. Fresh work comes before computing a
        // late item again: every thread is then doing work the run needs,
        // and the worker holding item i is likely to deliver it meanwhile.
        const int64_t k = next_++;
        ComputeItem(lock, k, inlineScratch_);
        continue;
      }
      // Item i is with a worker, and there is no fresh item to compute (the
      // look-ahead is full, or only the last items are left). Once it has
      // been there about twice as long as an item takes, that worker is
      // most likely not running: the caller computes the item again rather
      // than wait on it.
      const bool withWorker = duplicates_ && !cancel_ && i < next_;
      const Clock::time_point due = withWorker ? slot.began + Patience() : Clock::time_point{};
      if (withWorker && Clock::now() >= due) {
        ComputeAgain(lock, i);
        continue;
      }
      if (withWorker) {
        waitingFor_ = i;
        done_.wait_until(lock, due);
        waitingFor_ = -1;
        continue;
      }
      waitingFor_ = i;
      done_.wait(lock);
      waitingFor_ = -1;
    }
    slot.ready = -1;
    if (!slot.item) {
      // No memory was left for the item's copy where it was computed: it is
      // handed out failed, from a copy made here (a copy that cannot be made
      // here either throws, as the pipeline's making does).
      slot.item = std::make_unique<Item>();
      slot.failed = true;
      if (onFailure_) {
        try {
          onFailure_(i, *slot.item);
        } catch (...) {
        }
      }
    }
    if (failed) *failed = slot.failed;
    return *slot.item;
  }

  // Items not started are dropped; the running ones are waited for. Take is
  // not called after Stop.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      cancel_ = true;
    }
    work_.notify_all();
    crew_.Join();
  }

  // Items a worker began (tests: what Stop left undone).
  int64_t Started() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return next_;
  }
  // The items the caller computed a second time because the worker holding
  // them was late (tests).
  int64_t Repeated() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return repeated_;
  }
  // The threads computing items: the workers and the caller.
  int Threads() const { return crew_.Size() + 1; }
  int64_t Lookahead() const { return lookahead_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Slot {
    // The copy of the item to hand out; while a thread computes into it, it
    // is that thread's, and the slot holds none.
    std::unique_ptr<Item> item;
    int64_t ready = -1;  // the item the slot holds once computed (-1 once taken)
    int64_t done = -1;   // the last item whose copy came into the slot
    bool failed = false;
    Clock::time_point began{};  // when the item was begun
  };
  size_t SlotOf(int64_t i) const { return static_cast<size_t>(i % static_cast<int64_t>(slots_.size())); }

  bool Run(Scratch& scratch, int64_t i, Item& item) {
    try {
      compute_(scratch, i, item);
      return true;
    } catch (...) {
      if (onFailure_) {
        try {
          onFailure_(i, item);
        } catch (...) {
        }
      }
      return false;
    }
  }

  // With the lock held: item i, begun now by this thread, into the copy its
  // slot holds; the lock is let go while it is computed. Item i - slots,
  // whose copy came into the slot, has been taken before item i may begin;
  // a slot not used before holds none yet, and the copy is made here (none
  // when there is no memory for it: the item is delivered failed).
  void ComputeItem(std::unique_lock<std::mutex>& lock, int64_t i, Scratch& scratch) {
    Slot& slot = slots_[SlotOf(i)];
    std::unique_ptr<Item> copy = std::move(slot.item);
    const Clock::time_point began = duplicates_ ? Clock::now() : Clock::time_point{};
    slot.began = began;
    lock.unlock();
    if (!copy) copy = NewCopy();
    const bool ok = copy && Run(scratch, i, *copy);
    lock.lock();
    Deliver(i, std::move(copy), ok, began);
  }

  // A fresh copy of an item; none when there is no memory for it.
  static std::unique_ptr<Item> NewCopy() {
    try {
      return std::make_unique<Item>();
    } catch (...) {
      return nullptr;
    }
  }

  // With the lock held: item i, which a worker holds, computed here again
  // into a spare copy.
  void ComputeAgain(std::unique_lock<std::mutex>& lock, int64_t i) {
    std::unique_ptr<Item> copy = SpareCopy(lock);
    if (!copy) {  // no memory for a copy: wait for the worker's
      waitingFor_ = i;
      done_.wait(lock);
      waitingFor_ = -1;
      return;
    }
    ++repeated_;
    const Clock::time_point began = Clock::now();
    lock.unlock();
    const bool ok = Run(inlineScratch_, i, *copy);
    lock.lock();
    Deliver(i, std::move(copy), ok, began);
  }

  // With the lock held: a copy of an item for the caller to compute into,
  // made (without the lock) when no spare one is left; none when there is
  // no memory for it.
  std::unique_ptr<Item> SpareCopy(std::unique_lock<std::mutex>& lock) {
    if (!spares_.empty()) {
      std::unique_ptr<Item> copy = std::move(spares_.back());
      spares_.pop_back();
      return copy;
    }
    lock.unlock();
    std::unique_ptr<Item> copy = NewCopy();
    lock.lock();
    return copy;
  }

  // With the lock held: the copy of item i a thread has computed. The first
  // copy of an item goes into its slot; a second one is dropped unseen and
  // kept as a spare.
  void Deliver(int64_t i, std::unique_ptr<Item> copy, bool ok, Clock::time_point began) {
    Slot& slot = slots_[SlotOf(i)];
    if (slot.done >= i) {
      try {
        if (copy) spares_.push_back(std::move(copy));
      } catch (...) {  // no room to keep it: it goes
      }
      return;
    }
    slot.item = std::move(copy);
    slot.failed = !ok;
    slot.done = i;
    slot.ready = i;
    if (duplicates_) {
      // A running mean of how long an item takes, the last few items
      // weighing most.
      const double took = std::chrono::duration<double>(Clock::now() - began).count();
      meanSeconds_ = delivered_ == 0 ? took : meanSeconds_ + (took - meanSeconds_) / 8;
    }
    ++delivered_;
  }

  // How long the caller lets a worker hold the item it waits for before it
  // computes the item itself: twice the mean time of an item, with a little
  // room for the hand-over; a millisecond until an item has been computed.
  Clock::duration Patience() const {
    const double seconds = delivered_ == 0 ? 1e-3 : 2 * meanSeconds_ + 20e-6;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

  void Work() {
    Scratch scratch{};
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      // Item i may use its slot once the item `slots` before it has been
      // taken and released (two Takes later).
      ++idleWorkers_;
      work_.wait(lock, [&] { return cancel_ || next_ >= count_ || next_ < taken_ + lookahead_; });
      --idleWorkers_;
      if (cancel_ || next_ >= count_) return;
      const int64_t i = next_++;
      ComputeItem(lock, i, scratch);
      // Only the item the caller waits for wakes it.
      if (waitingFor_ == i) {
        lock.unlock();
        done_.notify_one();
        lock.lock();
      }
    }
  }

  int64_t count_;
  Compute compute_;
  Failure onFailure_;
  const bool duplicates_;
  int64_t lookahead_ = 1;
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<Item>> spares_;  // copies dropped or not in use
  Scratch inlineScratch_{};
  mutable std::mutex mutex_;
  std::condition_variable work_, done_;
  int64_t next_ = 0;
  int64_t taken_ = 0;
  int64_t waitingFor_ = -1;  // the item the caller waits for (-1: none)
  int idleWorkers_ = 0;      // workers waiting for room within the look-ahead
  bool cancel_ = false;
  int64_t delivered_ = 0;    // items computed (first copies)
  double meanSeconds_ = 0;   // how long an item takes
  int64_t repeated_ = 0;
  WorkerCrew crew_;  // last: joined before the rest goes
};

}  // namespace core
