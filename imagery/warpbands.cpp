#include "imagery/warpbands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace imagery {

int WarpThreads() { return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

void WarpPixelsInBands(core::PixelArray& target, int32_t left, int32_t top, int32_t width, int32_t height,
                       const core::PixelArray& source, const pictures::WarpCorners& corners,
                       const pictures::WarpOptions& options, int threads, core::JobSink& sink) {
  constexpr int32_t kBand = 32;  // rows a worker takes at a time (the one-thread warp's check interval)
  const int32_t r0 = std::max(1, top + 1);
  const int32_t r1 = int32_t(std::min<int64_t>(target.height(), int64_t(top) + height));
  // Threads pay only for large rectangles (a whole picture, not a tile).
  const int64_t columns = std::min<int64_t>(target.width(), int64_t(left) + width) - std::max(0, left);
  if (threads <= 1 || r1 - r0 + 1 < 2 * kBand || int64_t(r1 - r0 + 1) * columns < (int64_t(1) << 20) ||
      width <= 0 || height <= 0 || source.empty()) {
    pictures::WarpPixels(target, left, top, width, height, source, corners, options, sink);
    return;
  }
  // The rows as they were, for those the early end leaves alone: each
  // worker keeps the rows of its band just before it warps them, so the
  // copy is shared out as the warp is (not zero-filled first).
  const size_t rowLength = size_t(target.width());
  const std::unique_ptr<uint32_t[]> before(new uint32_t[size_t(r1 - r0 + 1) * rowLength]);
  std::vector<uint8_t> inside(size_t(r1 - r0 + 1), 0);
  std::atomic<int32_t> next{r0};
  std::atomic<int32_t> done{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  int running = threads;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (;;) {
        const int32_t first = next.fetch_add(kBand);
        if (first > r1 || stop) break;
        const int32_t last = std::min(r1, first + kBand - 1);
        std::copy(target.Row(first), target.Row(last) + rowLength, before.get() + size_t(first - r0) * rowLength);
        pictures::WarpPixelRows(target, left, top, width, height, source, corners, options, first, last,
                                inside.data() + (first - r0));
        done += last - first + 1;
      }
      std::lock_guard<std::mutex> lock(mutex);
      if (--running == 0) finished.notify_all();
    });
  // The calling thread: progress, events and Stop while the bands run.
  int32_t reported = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return running == 0; })) break;
    }
    const int32_t rows = (r0 - 1 + done) / kBand * kBand;
    if (rows > reported) {
      reported = rows;
      if (!options.quiet) sink.Progress(rows);
    }
    sink.Pump();
    if (sink.Stopped()) stop = true;
  }
  for (std::thread& w : workers) w.join();
  // As the one-thread warp, which looks at least once.
  sink.Pump();
  if (stop || sink.Stopped()) return;
  // The early end: rows from the first one without an inside pixel after
  // one with some keep what they had.
  bool any = false;
  for (int32_t y = r0; y <= r1; ++y) {
    const bool in = inside[size_t(y - r0)] != 0;
    if (in) {
      any = true;
    } else if (any) {
      for (int32_t z = y; z <= r1; ++z)
        if (inside[size_t(z - r0)]) {
          const uint32_t* row = before.get() + size_t(z - r0) * rowLength;
          std::copy(row, row + rowLength, target.Row(z));
        }
      break;
    }
  }
}

}  // namespace imagery
