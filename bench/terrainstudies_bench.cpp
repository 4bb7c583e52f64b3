// Speed of the terrain studies' engines on the polar benchmark's map: 60 km
// of 1001 x 1001 cells cut from N47E009.hgt, one picture pixel per cell, the
// observer (and Fresnel centre) at 47.284 N, 9.485 E.
// - Visual: eye 30 m, target 2 m, 0 to 360 degrees at 1 and 0.2 degrees,
//   range to the corners, filled; 1, 2, 4 and 8 threads.
// - Fresnel: the full ring, 450 MHz, antennas 30 m and 2 m, the default
//   clearance window; 1, 2, 4 and 8 threads.
// - Horizon: the scan, one thread.
#include <benchmark/benchmark.h>

#include <QString>

#include "core/jobsink.h"
#include "core/orderedpipeline.h"
#include "studies/fresnelcoverage.h"
#include "studies/horizon.h"
#include "studies/polartestmap.h"
#include "studies/studytarget.h"
#include "studies/testpixeltarget.h"
#include "studies/visualcoverage.h"

namespace {

constexpr float kLatitude = 47.284f, kLongitude = 9.485f;

bool Prepare() {
  static const bool loaded = studies::testing::LoadTileMap(QStringLiteral(ZV_SHARED_DIR "/data/N47E009.hgt"), 47, 9,
                                                           kLatitude, kLongitude, 60.0f, 1001);
  return loaded;
}

geodesy::PictureFrame Frame() {
  const terrain::TerrainStateRecord& s = terrain::TerrainState();
  geodesy::PictureFrame f;
  f.Pictype = 1;
  f.lon1 = s.MapCorners.Lon[0], f.lat1 = s.MapCorners.Lat[0];
  f.lon2 = s.MapCorners.Lon[1], f.lat2 = s.MapCorners.Lat[1];
  f.lon3 = s.MapCorners.Lon[2], f.lat3 = s.MapCorners.Lat[2];
  f.lon4 = s.MapCorners.Lon[3], f.lat4 = s.MapCorners.Lat[3];
  f.width = s.ElevationGrid.width();
  f.height = s.ElevationGrid.height();
  return f;
}

float GroundAtObserver() {
  float x = 0, y = 0, e = 0;
  uint8_t c = 0;
  terrain::ConvertGeoToGridCell(kLongitude, kLatitude, x, y, e, 1, c);
  return e;
}

void BM_Visual(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("N47E009.hgt not found");
    return;
  }
  core::StudyThreads() = static_cast<int>(state.range(0));
  studies::VisualRequest r;
  r.longitude = kLongitude, r.latitude = kLatitude, r.groundElevation = GroundAtObserver();
  r.sensorHeight = 30, r.targetHeight = 2;
  r.azimuthStep = static_cast<float>(state.range(1)) / 10.0f;
  r.maxRangeKm = 1000;
  studies::VisualPlan plan;
  studies::MakeVisualPlan(r, Frame(), terrain::TerrainState(), plan);
  studies::PixelTarget target(1001, 1001);
  for (auto _ : state) {
    core::QuietJobSink sink;
    benchmark::DoNotOptimize(studies::RunVisualCoverage(plan, target, sink));
  }
  state.counters["radials"] = plan.nAz + 1;
  state.counters["samples"] = plan.N;
}
BENCHMARK(BM_Visual)->ArgsProduct({{1, 2, 4, 8}, {10, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Fresnel(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("N47E009.hgt not found");
    return;
  }
  core::StudyThreads() = static_cast<int>(state.range(0));
  studies::FresnelRequest r;
  r.longitude = kLongitude, r.latitude = kLatitude, r.groundElevation = GroundAtObserver();
  r.centreAntennaHeight = 30, r.mobileAntennaHeight = 2;
  r.minFrequencyMHz = r.maxFrequencyMHz = 450;
  r.maxRangeKm = 1000;
  studies::PixelTarget target(1001, 1001);
  int64_t ratios = 0, claims = 0;
  for (auto _ : state) {
    // The plan (the ordered claims pass) is part of every run.
    studies::FresnelPlan plan;
    studies::MakeFresnelPlan(r, Frame(), 1001, 1001, terrain::TerrainState(), plan);
    core::QuietJobSink sink;
    const studies::FresnelRunResult result = studies::RunFresnelCoverage(plan, target, sink);
    ratios = result.ratios;
    claims = static_cast<int64_t>(plan.claims.size());
  }
  state.counters["ratios"] = static_cast<double>(ratios);
  state.counters["pixels"] = static_cast<double>(claims);
}
BENCHMARK(BM_Fresnel)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Horizon(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("N47E009.hgt not found");
    return;
  }
  studies::HorizonObserver o;
  o.longitude = kLongitude, o.latitude = kLatitude, o.groundElevation = GroundAtObserver();
  o.sensorHeight = 30, o.targetHeight = 2;
  const std::array<float, 256> clutter = studies::ClutterHeights();
  studies::HorizonTables t;
  for (auto _ : state) benchmark::DoNotOptimize(studies::ScanHorizon(o, terrain::TerrainState(), clutter, t));
}
BENCHMARK(BM_Horizon)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
