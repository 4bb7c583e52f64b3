// Speed of the combined coverage's data file, both ways: writing one of
// 1,000,000 cells (a 1000 x 1000 grid of cell size 1 with levels and best
// units, through the temporary file and the rename), and the signal plot's
// reader streaming a file of 1,000,000 point rows (1000 x 1000 cells over
// 0.6 degrees, levels 0 to 40 dB with the best unit) onto a 1001 x 1001
// picture frame, the colour scale, cell size 1; the fill hook only counts.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/tempfiles.h"
#include "studies/combineddata.h"
#include "studies/signalplot.h"
#include "studies/studystate.h"

namespace {

struct Fixture {
  QTemporaryDir dir;
  QString path;
  geodesy::PictureFrame frame;
};

Fixture* Prepare() {
  static Fixture* fixture = []() -> Fixture* {
    static Fixture f;
    f.path = f.dir.filePath(QStringLiteral("data.txt"));
    QFile file(f.path);
    if (!file.open(QIODevice::WriteOnly)) return nullptr;
    file.write("Combined\t40.0dB\t-107.0dBm\r\nLat\tLon\tLevel\tUnit\r\n");
    QByteArray block;
    for (int j = 0; j < 1000; ++j) {
      for (int i = 0; i < 1000; ++i) {
        const double level = (i + j) % 400 / 10.0;
        block += QByteArray::number(47.6 - j * 0.0006, 'f', 5) + '\t' + QByteArray::number(9.2 + i * 0.0006, 'f', 5) +
                 '\t' + ' ' + QByteArray::number(level, 'f', 1).rightJustified(5, '0') + "\t1\r\n";
      }
      file.write(block);
      block.clear();
    }
    f.frame.Pictype = 1;
    f.frame.lon1 = 9.2f, f.frame.lat1 = 47.6f, f.frame.lon2 = 9.8f, f.frame.lat2 = 47.6f;
    f.frame.lon3 = 9.8f, f.frame.lat3 = 47.0f, f.frame.lon4 = 9.2f, f.frame.lat4 = 47.0f;
    f.frame.width = f.frame.height = 1001;
    return &f;
  }();
  return fixture;
}

void BM_PlotSignalStream(benchmark::State& state) {
  Fixture* f = Prepare();
  if (!f) {
    state.SkipWithError("no data file");
    return;
  }
  studies::SignalPlotScheme scheme;
  scheme.colorMode = studies::kColorTable;
  for (int k = 0; k < 12; ++k) scheme.colorTable[size_t(k)] = k;
  int64_t drawn = 0;
  for (auto _ : state) {
    const studies::SignalPlotResult r = studies::PlotSignalStream(
        f->path, scheme, f->frame, [&](int32_t, int32_t, int32_t) {}, [](double) { return true; });
    if (r.status != studies::SignalPlotStatus::kDone) {
      state.SkipWithError("the file was not read to its end");
      return;
    }
    drawn = r.drawn;
  }
  state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_PlotSignalStream)->Unit(benchmark::kMillisecond)->UseRealTime();

// The data file of a 1000 x 1000 grid: the head, every row, the atomic write.
void BM_WriteCombinedData(benchmark::State& state) {
  Fixture* f = Prepare();
  if (!f) {
    state.SkipWithError("no data file");
    return;
  }
  pictures::SignalGrid combined, best;
  if (!combined.Redim(999, 999) || !best.Redim(999, 999)) {
    state.SkipWithError("no grid");
    return;
  }
  for (int32_t j = 0; j <= 999; ++j)
    for (int32_t i = 0; i <= 999; ++i) {
      combined.At(i, j) = static_cast<int16_t>(-((i + j) % 400));
      best.At(i, j) = static_cast<int16_t>(1 + (i / 100 + j / 100) % 3);
    }
  studies::CombinedDataInput in;
  in.rangeDb = 40;
  in.lowerDbm = -107;
  for (int16_t u = 1; u <= 4; ++u) {
    studies::CombinedDataUnit d;
    d.kind = u == 4 ? studies::CombinedDataUnit::Mobile : studies::CombinedDataUnit::Fixed;
    d.number = u;
    d.name = QStringLiteral("Unit %1").arg(u);
    d.latitude = 47.3f, d.longitude = 9.5f, d.elevation = 500;
    in.units.push_back(d);
  }
  in.combined = &combined;
  in.bestUnit = &best;
  in.c = 1;
  in.frame = f->frame;
  in.frame.width = in.frame.height = 1000;
  const QString out = f->dir.filePath(QStringLiteral("written.txt"));
  int64_t bytes = 0;
  for (auto _ : state) {
    QByteArray data = studies::CombinedDataHead(in);
    data.reserve(data.size() + 32 * 1000 * 1000);  // as the study reserves it
    for (int32_t j = 0; j <= 999; ++j) studies::AppendCombinedDataRow(in, j, data);
    if (!core::WriteFileAtomically(out, data)) {
      state.SkipWithError("the file was not written");
      return;
    }
    bytes = data.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteCombinedData)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
