// Commit and restore of a 4000 x 3000 picture: the picture box's image into
// a new 24-bit bitmap (what the picture window's PicSet does) and the bitmap
// back into the box (PicCls).
#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "pictures/ui/picturebox.h"

namespace {

QApplication& App() { return bench::OffscreenApplication("picturebox_bench"); }

void BM_CommitAndRestore4000x3000(benchmark::State& state) {
  App();
  pictures::PictureBox box;
  box.SetDrawingSize(4000, 3000);
  for (int y = 0; y < 3000; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(box.Image().scanLine(y));
    for (int x = 0; x < 4000; ++x) row[x] = 0xFF000000u | (uint32_t(x * 2654435761u + y) & 0xFFFFFFu);
  }
  pictures::Dib committed;
  for (auto _ : state) {
    pictures::CopyPictureBoxToFreeImage(box, committed);
    pictures::CopyFreeImageToPictureBox(box, committed.get());
    benchmark::DoNotOptimize(box.Image().constBits());
  }
}
BENCHMARK(BM_CommitAndRestore4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
