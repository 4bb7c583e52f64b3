// Speed of the signal plot's reader: a coverage data file of 1,000,000
// point rows (1000 x 1000 cells over 0.6 degrees, levels 0 to 40 dB with
// the best unit) streamed onto a 1001 x 1001 picture frame, the colour
// scale, cell size 1; the fill hook only counts.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
