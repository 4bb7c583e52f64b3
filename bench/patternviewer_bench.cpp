// The antenna pattern viewer on a 500 x 500 plot of the shipped yagi: the
// shaded three-dimensional view (65,341 gain evaluations, 64,800 filled
// quadrilaterals) and a redraw of the horizontal polar cut. Targets on one
// core: 150 ms and 10 ms.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "core/startup.h"
#include "editors/ui/patternrender.h"
#include "network/antenna.h"
#include "network/patterngen.h"

namespace {

QApplication& App() { return bench::OffscreenApplication("patternviewer_bench"); }

// The shipped yagi loaded from a temporary antenna folder; its cache slot.
int YagiSlot() {
  static QTemporaryDir dir;
  static int slot = [] {
    core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
    for (const network::ShippedPattern& p : network::ShippedPatterns()) {
      QFile f(QDir(dir.path()).filePath(p.fileName));
      if (f.open(QIODevice::WriteOnly)) f.write(p.text);
    }
    return int(network::LoadAntennaPattern(QStringLiteral("yagi.ant")));
  }();
  return slot;
}

editors::PatternPlotInputs Inputs() {
  editors::PatternPlotInputs in;
  in.GridColor = 100 | 100 << 8 | 100 << 16;
  in.PlotColor = 220 | 220 << 8 | 100 << 16;
  in.BackColor = 128 | 175 << 8 | 128 << 16;
  in.Gain = 10;
  in.ScaleDb = 30;
  in.Mode = 0;
  in.Title = QStringLiteral("yagi.ant");
  in.LabelFont = QFont(QStringLiteral("Sans Serif"), 7);
  in.TitleFont = QFont(QStringLiteral("Sans Serif"), 9);
  in.CompassWords = {QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("W")};
  return in;
}

editors::PatternGainFunction Gain(int slot) {
  return [slot](float az, float el, float aAz, float tilt) { return network::ComputeAntennaGain(az, el, aAz, tilt, slot); };
}

void BM_Pattern3DView500(benchmark::State& state) {
  App();
  const int slot = YagiSlot();
  QImage image(500, 500, QImage::Format_RGB32);
  const editors::PatternPlotInputs in = Inputs();
  for (auto _ : state) {
    editors::DrawPattern3DImage(image, in, Gain(slot));
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_Pattern3DView500)->Unit(benchmark::kMillisecond);

void BM_PolarRedraw500(benchmark::State& state) {
  App();
  const int slot = YagiSlot();
  QImage image(500, 500, QImage::Format_RGB32);
  const editors::PatternPlotInputs in = Inputs();
  for (auto _ : state) {
    editors::DrawPolarPatternImage(image, in, Gain(slot));
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PolarRedraw500)->Unit(benchmark::kMillisecond);

}  // namespace
