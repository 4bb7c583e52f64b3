// Extracting a 2000 x 2000 map from one tile with the maker's library: a DTED
// level-1 cell and a GTOPO30 tile, each covering the whole map.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "terrain/extract/extract.h"
#include "terrain/extract/extract_testfixtures.h"
#include "terrain/terrainstate.h"
#include "terrain/formats/gtopo30.h"
#include "zvwdlx32/tiles.h"

namespace {

namespace fx = extractfixtures;

int32_t KeepGoing(int32_t) { return 1; }

std::string ScratchFile(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / "zv_extract_bench";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

int16_t Surface(int x, int y) { return int16_t((x * 7 + y * 3) % 4000); }

void BM_GetDted2000(benchmark::State& state) {
  const std::string path = ScratchFile("n47.dt1");
  fx::WriteFile(path, fx::DtedBytes(47, 9, 1201, 1201, Surface));
  callback(reinterpret_cast<intptr_t>(&KeepGoing));
  std::vector<int16_t> cells(2000 * 2000, 0);
  ZvGrid grid{cells.data(), 1999, 1999};
  const float step = 1200.0f / 1999;  // the cell spread over the whole grid
  for (auto _ : state) {
    benchmark::DoNotOptimize(getdted(&grid, path.c_str(), 0, 0, 0, step, step));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(cells.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_GetDted2000)->Unit(benchmark::kMillisecond);

void BM_GetTopo302000(benchmark::State& state) {
  const std::string path = ScratchFile("w020n90.dem");
  // One degree of the tile (120 x 120 samples) filled, the rest sparse.
  fx::WriteSparseRaster(path, terrain::gtopo30::kColumns, terrain::gtopo30::kRows, true, 3480, 3600, 5040, 5160, Surface);
  callback(reinterpret_cast<intptr_t>(&KeepGoing));
  std::vector<int16_t> cells(2000 * 2000, 0);
  ZvGrid grid{cells.data(), 1999, 1999};
  const double step = 120.0 / 1999;
  for (auto _ : state) {
    // The tile's west edge 3480 samples (29 degrees) west of the map, its north edge 42 degrees north.
    benchmark::DoNotOptimize(gettopo30(&grid, path.c_str(), -3480 / step, -5040 / step, step, step, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(cells.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_GetTopo302000)->Unit(benchmark::kMillisecond);

// The program's own SRTM reader on the same task: one 1201-sample tile
// spread over a 2000 x 2000 grid.
void BM_ReadHgt2000(benchmark::State& state) {
  const std::string path = ScratchFile("N47E009.hgt");
  fx::WriteFile(path, fx::HgtBytes(1201, Surface));
  terrain::ElevationGrid& grid = terrain::TerrainState().ElevationGrid;
  grid.Resize(2000, 2000);
  core::JobState() = 1;  // inside a job, as the extraction runs it
  core::JobControlSink jobs;
  const float step = 1200.0f / 1999;
  for (auto _ : state) {
    terrain::ReadHgtFile(QString::fromStdString(path), 0, 0, step, step, false, false, jobs);
    benchmark::ClobberMemory();
  }
  core::JobState() = 0;
  state.SetItemsProcessed(state.iterations() * int64_t(grid.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadHgt2000)->Unit(benchmark::kMillisecond);

}  // namespace
