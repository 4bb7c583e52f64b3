// Reading the largest network a CSV set holds: 2,000 units in 50 nets, every
// unit a member of every net, so that each of the five per-net tables gives
// 100,000 values. Its time is the parsing of about 600,000 fields.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "network/csvset.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"

namespace {

void BM_ReadLargestCsvSet(benchmark::State& state) {
  network::NetworkFileContents c;
  network::NetworkModel& m = c.model;
  network::AllocateNetworkArrays(m, 50, 2000, 10);
  for (int u = 1; u <= m.UnitCount; ++u) {
    network::UnitRecord& r = m.Units[size_t(u)];
    r.Longitude = 9.3f + float(u) * 1e-4f;
    r.Latitude = 47.2f;
    r.Elevation = 500;
    r.Name = network::FixedText(QStringLiteral("Unit %1").arg(u), network::kUnitNameWidth);
  }
  for (int n = 1; n <= m.NetCount; ++n) {
    m.Nets[size_t(n)].TopologyFlags = 256;
    for (int u = 1; u <= m.UnitCount; ++u) {
      m.NetMembership(n, u) = 0x80;
      m.UnitSystemIndex(n, u) = 1;
      m.AntennaHeightOverride(n, u) = 10;
      m.AntennaAzimuthCode(n, u) = 100;
      m.AntennaElevation(n, u) = 5;
    }
  }
  QTemporaryDir dir;
  const QString index = QDir(dir.path()).filePath(QStringLiteral("largest.csv"));
  QString error;
  if (!network::WriteCsvSet(c, index, QLatin1Char(','), QStringLiteral("bench"), &error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    network::NetworkFileContents read;
    network::AllocateNetworkArrays(read.model, 1, 1, 1);
    if (network::ReadCsvSet(index, &read, &error) != network::NetworkReadStatus::kOk) {
      state.SkipWithError(error.toStdString().c_str());
      return;
    }
    benchmark::DoNotOptimize(read.model.UnitCount);
  }
}
BENCHMARK(BM_ReadLargestCsvSet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
