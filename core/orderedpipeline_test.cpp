#include "core/orderedpipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace core {
namespace {

struct Item {
  int64_t value = -1;
  std::thread::id computedOn;
};
// Owned by one worker: it must only ever be used on the thread that made it.
struct Scratch {
  std::thread::id owner = std::this_thread::get_id();
  int64_t computed = 0;
};

int64_t Value(int64_t i) { return i * i + 7; }

// Uneven work so that items finish out of order.
void Spin(int64_t i) { std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 300)); }

TEST(OrderedPipelineTest, ItemsComeInOrderWithinTheLookaheadForAnyThreadCount) {
  struct Case {
    int threads;
    int64_t count, lookahead;
  };
  for (const Case c : {Case{1, 50, 0}, Case{2, 200, 0}, Case{3, 200, 5}, Case{8, 300, 0}, Case{8, 3, 0}, Case{4, 1, 0}}) {
    std::atomic<int64_t> taken{0}, worstAhead{0};
    std::atomic<bool> wrongScratch{false};
    const std::thread::id caller = std::this_thread::get_id();
    OrderedPipeline<Item, Scratch> pipeline(
        c.count, c.threads,
        [&](Scratch& s, int64_t i, Item& out) {
          if (s.owner != std::this_thread::get_id()) wrongScratch = true;
          ++s.computed;
          const int64_t ahead = i - taken.load();
          int64_t w = worstAhead.load();
          while (ahead > w && !worstAhead.compare_exchange_weak(w, ahead)) {
          }
          Spin(i);
          out.value = Value(i);
          out.computedOn = std::this_thread::get_id();
        },
        {}, c.lookahead);
    const Item* previous = nullptr;
    for (int64_t i = 0; i < c.count; ++i) {
      taken = i;
      const Item& item = pipeline.Take(i);
      ASSERT_EQ(item.value, Value(i)) << c.threads << " threads, item " << i;
      // The item before stays whole while this one is used.
      if (previous) { ASSERT_EQ(previous->value, Value(i - 1)) << c.threads << " threads, item " << i; }
      previous = &item;
      if (c.threads == 1) { EXPECT_EQ(item.computedOn, caller); }
    }
    pipeline.Stop();
    EXPECT_FALSE(wrongScratch) << c.threads;
    // Never further ahead of the item taken than the look-ahead allows.
    EXPECT_LT(worstAhead.load(), pipeline.Lookahead() + 1) << c.threads;
    if (c.lookahead > 0) { EXPECT_EQ(pipeline.Lookahead(), c.lookahead); }
  }
}

TEST(OrderedPipelineTest, StopDropsTheItemsNotStartedAndWaitsForTheRunningOnes) {
  std::atomic<int64_t> running{0}, computed{0};
  OrderedPipeline<Item> pipeline(100000, 4, [&](NoScratch&, int64_t i, Item& out) {
    ++running;
    Spin(i);
    out.value = Value(i);
    ++computed;
    --running;
  });
  for (int64_t i = 0; i < 5; ++i) ASSERT_EQ(pipeline.Take(i).value, Value(i));
  pipeline.Stop();
  EXPECT_EQ(running.load(), 0);
  const int64_t afterStop = computed.load();
  EXPECT_LE(pipeline.Started(), 5 + pipeline.Lookahead());
  // Every item begun ran (a late one possibly twice), and nothing else.
  EXPECT_EQ(afterStop, pipeline.Started() + pipeline.Repeated());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(computed.load(), afterStop);  // nothing ran on after Stop
}

TEST(OrderedPipelineTest, AFailedItemIsHandedOutMarkedAndTheRestGoOn) {
  for (int threads : {1, 4}) {
    std::vector<int64_t> neutralised;
    OrderedPipeline<Item> pipeline(
        20, threads,
        [&](NoScratch&, int64_t i, Item& out) {
          out.value = 1000;  // half written when it fails
          if (i == 3 || i == 11) throw std::runtime_error("no profile");
          out.value = Value(i);
        },
        [&](int64_t, Item& out) { out.value = -1; });
    for (int64_t i = 0; i < 20; ++i) {
      bool failed = true;
      const Item& item = pipeline.Take(i, &failed);
      const bool bad = i == 3 || i == 11;
      EXPECT_EQ(failed, bad) << threads << " threads, item " << i;
      EXPECT_EQ(item.value, bad ? -1 : Value(i)) << threads << " threads, item " << i;
    }
  }
}

// A run where the first item a worker begins from item 5 on stalls that
// worker: it is held until the caller has taken the item 30 after it (or,
// should the caller wait on it, for 10 s). Returns how often each item was
// computed; every item is checked as it is taken.
struct StalledRun {
  std::map<int64_t, int> runs;
  int64_t stalledItem = -1;
  int64_t repeated = 0;
  double seconds = 0;
};
StalledRun RunWithAStalledWorker(int threads, Duplicates duplicates, std::chrono::milliseconds longest) {
  constexpr int64_t kCount = 150;
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex mutex;
  StalledRun run;
  std::atomic<bool> stalled{false};
  std::atomic<int64_t> stalledItem{-1}, takenUpTo{-1};
  const auto began = std::chrono::steady_clock::now();
  {
    OrderedPipeline<Item> pipeline(
        kCount, threads,
        [&](NoScratch&, int64_t i, Item& out) {
          {
            std::lock_guard<std::mutex> lock(mutex);
            ++run.runs[i];
          }
          out.value = 1000;  // half written until the item is done
          if (i >= 5 && std::this_thread::get_id() != caller && !stalled.exchange(true)) {
            stalledItem = i;
            const auto until = std::chrono::steady_clock::now() + longest;
            while (takenUpTo.load() < i + 30 && std::chrono::steady_clock::now() < until)
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          Spin(i);
          out.value = Value(i);
        },
        {}, 0, duplicates);
    for (int64_t i = 0; i < kCount; ++i) {
      const Item& item = pipeline.Take(i);
      EXPECT_EQ(item.value, Value(i)) << threads << " threads, item " << i;
      takenUpTo = i;
    }
    pipeline.Stop();
    run.repeated = pipeline.Repeated();
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  run.stalledItem = stalledItem.load();
  return run;
}

TEST(OrderedPipelineTest, AStalledWorkerDoesNotHoldTheRunUpAndEachItemIsTakenOnce) {
  for (int threads : {2, 4, 8}) {
    const StalledRun run = RunWithAStalledWorker(threads, Duplicates::Allowed, std::chrono::seconds(10));
    ASSERT_GE(run.stalledItem, 5) << threads << " threads";
    // The caller went on past the stalled item (computing it itself) while
    // the worker still held it; the worker's late copy was dropped, and the
    // items taken after it came back were whole.
    EXPECT_LT(run.seconds, 5.0) << threads << " threads";
    EXPECT_EQ(run.runs.at(run.stalledItem), 2) << threads << " threads";
    // Any item computed twice was counted as repeated (a busy machine may
    // hold up more workers than the one stalled here).
    int64_t extra = 0;
    for (const auto& [i, n] : run.runs) {
      EXPECT_GE(n, 1) << threads << " threads, item " << i;
      EXPECT_LE(n, 2) << threads << " threads, item " << i;
      extra += n - 1;
    }
    EXPECT_EQ(extra, run.repeated) << threads << " threads";
    EXPECT_EQ(run.runs.size(), 150u) << threads << " threads";
  }
}

TEST(OrderedPipelineTest, AnItemThatMustNotRunTwiceIsWaitedFor) {
  // Held 50 ms: the caller waits for it rather than compute it again.
  const StalledRun run = RunWithAStalledWorker(4, Duplicates::Never, std::chrono::milliseconds(50));
  ASSERT_GE(run.stalledItem, 5);
  EXPECT_EQ(run.repeated, 0);
  for (const auto& [i, n] : run.runs) EXPECT_EQ(n, 1) << "item " << i;
  EXPECT_EQ(run.runs.size(), 150u);
}

// A worker holds its first item from item 5 on (but the last) until the
// caller has taken every item but the last (or 10 s): with a look-ahead
// longer than the run, the caller computes every other item (fresh work)
// before it computes the held one again, so a late item is repeated only
// when no fresh item is left, and then only once. On a busy machine the
// worker may be held up before item 5 and find no middle item left to take:
// such a run shows nothing and is tried again.
struct LateItemRun {
  std::map<int64_t, int> runs;
  int64_t stalledItem = -1;
  int64_t begunWhenRepeated = -1;  // items begun when an item first ran twice
  int64_t repeated = 0;
};

LateItemRun RunWithALateMiddleItem(int64_t count) {
  LateItemRun run;
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex mutex;
  std::atomic<bool> stalled{false};
  std::atomic<int64_t> stalledItem{-1}, taken{-1};
  OrderedPipeline<Item> pipeline(
      count, 2,
      [&](NoScratch&, int64_t i, Item& out) {
        {
          std::lock_guard<std::mutex> lock(mutex);
          if (++run.runs[i] == 2 && run.begunWhenRepeated < 0)
            run.begunWhenRepeated = static_cast<int64_t>(run.runs.size());
        }
        if (i >= 5 && i < count - 1 && std::this_thread::get_id() != caller && !stalled.exchange(true)) {
          stalledItem = i;
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (taken.load() < count - 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Spin(i);
        out.value = Value(i);
      },
      {}, 2 * count);
  for (int64_t i = 0; i < count; ++i) {
    EXPECT_EQ(pipeline.Take(i).value, Value(i)) << "item " << i;
    taken = i;
  }
  pipeline.Stop();
  run.repeated = pipeline.Repeated();
  run.stalledItem = stalledItem.load();
  return run;
}

TEST(OrderedPipelineTest, ALateItemIsComputedAgainOnlyWhenNoFreshItemIsLeft) {
  constexpr int64_t kCount = 40;
  LateItemRun run;
  for (int attempt = 0; attempt < 5 && run.stalledItem < 0; ++attempt) run = RunWithALateMiddleItem(kCount);
  ASSERT_GE(run.stalledItem, 5);
  EXPECT_EQ(run.runs.at(run.stalledItem), 2);
  // Every item but the last (left to the worker) had been begun before any
  // item was computed again.
  EXPECT_GE(run.begunWhenRepeated, kCount - 1);
  // Each item ran once or twice, and each second run was counted (a busy
  // machine may hold the worker up on another item too).
  int64_t extra = 0;
  for (const auto& [i, n] : run.runs) {
    EXPECT_LE(n, 2) << "item " << i;
    extra += n - 1;
  }
  EXPECT_EQ(extra, run.repeated);
  EXPECT_EQ(run.runs.size(), size_t(kCount));
}

// The one worker is held on its first item from item 5 on for two
// seconds: the caller computes that item again and then the last item,
// which no worker has begun, itself, instead of waiting for the worker.
TEST(OrderedPipelineTest, TheLastItemIsNotLeftWaitingForABusyWorker) {
  constexpr int64_t kCount = 12;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> stalled{false};
  std::atomic<int> lastComputedByCaller{0};
  double seconds = 0;
  {
    OrderedPipeline<Item> pipeline(kCount, 2, [&](NoScratch&, int64_t i, Item& out) {
      const bool byCaller = std::this_thread::get_id() == caller;
      if (i == kCount - 1 && byCaller) ++lastComputedByCaller;
      if (i >= 5 && !byCaller && !stalled.exchange(true)) std::this_thread::sleep_for(std::chrono::seconds(2));
      out.value = Value(i);
    });
    const auto began = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < kCount; ++i) EXPECT_EQ(pipeline.Take(i).value, Value(i)) << "item " << i;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    pipeline.Stop();  // waits for the held worker
  }
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(lastComputedByCaller.load(), 1);
}

// An item whose copy cannot be made where it is computed (no memory) is
// handed out marked failed, in a neutral state, and the run goes on.
struct Scarce {
  static std::atomic<int>& Made() {
    static std::atomic<int> made{0};
    return made;
  }
  static std::atomic<int>& FailAt() {
    static std::atomic<int> at{-1};
    return at;
  }
  Scarce() {
    if (Made()++ == FailAt().load()) throw std::bad_alloc();
  }
  int64_t value = -1;
};

TEST(OrderedPipelineTest, AnItemWhoseCopyCannotBeMadeIsHandedOutFailed) {
  for (int threads : {1, 2, 4}) {
    for (int failAt : {0, 3}) {
      Scarce::Made() = 0;
      Scarce::FailAt() = threads == 1 ? -1 : failAt;  // one thread makes its copy in Take, which throws
      int64_t failures = 0;
      // No item is computed a second time here (a spare copy that cannot be
      // made only makes the caller wait), so exactly one copy fails.
      OrderedPipeline<Scarce> pipeline(
          30, threads, [](NoScratch&, int64_t i, Scarce& out) { out.value = Value(i); },
          [&](int64_t, Scarce& out) { out.value = -2; }, 0, Duplicates::Never);
      for (int64_t i = 0; i < 30; ++i) {
        bool failed = false;
        const Scarce& item = pipeline.Take(i, &failed);
        if (failed) {
          ++failures;
          EXPECT_EQ(item.value, -2) << threads << " threads, item " << i;
        } else {
          EXPECT_EQ(item.value, Value(i)) << threads << " threads, item " << i;
        }
      }
      pipeline.Stop();
      EXPECT_EQ(failures, threads == 1 ? 0 : 1) << threads << " threads, copy " << failAt;
    }
  }
  Scarce::FailAt() = -1;
}

// The ids of the threads that computed a run's items.
std::set<std::thread::id> ComputingThreads(int threads, int64_t count, const std::function<void(int64_t)>& work) {
  std::mutex mutex;
  std::set<std::thread::id> ids;
  OrderedPipeline<Item> pipeline(count, threads, [&](NoScratch&, int64_t i, Item& out) {
    work(i);
    out.value = Value(i);
    std::lock_guard<std::mutex> lock(mutex);
    ids.insert(std::this_thread::get_id());
  });
  for (int64_t i = 0; i < count; ++i) EXPECT_EQ(pipeline.Take(i).value, Value(i));
  pipeline.Stop();
  return ids;
}

TEST(OrderedPipelineTest, TheCallerIsOneOfTheThreadsAndComputesWhileItsItemIsNotReady) {
  // Two threads: one worker and the caller, which computes items itself
  // rather than wait for the worker.
  const std::thread::id caller = std::this_thread::get_id();
  const auto ids = ComputingThreads(2, 24, [](int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids.count(caller), 1u);
}

TEST(OrderedPipelineTest, WorkerThreadsAreKeptForTheNextRun) {
  const auto run = [] {
    ComputingThreads(4, 200, [](int64_t i) { Spin(i); });
    // The workers are idle again a moment after the run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  run();
  const int kept = WorkerCrew::KeptThreads();
  EXPECT_GE(kept, 1);
  for (int k = 0; k < 4; ++k) run();
  EXPECT_EQ(WorkerCrew::KeptThreads(), kept);
}

TEST(OrderedPipelineTest, ThreadsOfARunFollowTheSettingAndTheItems) {
  const int saved = StudyThreads();
  StudyThreads() = 6;
  EXPECT_EQ(ResolveStudyThreads(1000), 6);
  EXPECT_EQ(ResolveStudyThreads(4), 4);
  EXPECT_EQ(ResolveStudyThreads(0), 1);
  StudyThreads() = 0;
  EXPECT_EQ(ResolveStudyThreads(100000), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  StudyThreads() = saved;
}

}  // namespace
}  // namespace core
