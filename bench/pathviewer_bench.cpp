// The path viewer redraws its whole picture on every resize: a profile of
// the largest size a file can hold (2003 points, land cover on every tenth)
// into a 1920 x 1080 picture, elevation scale and every line on.
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

#include "core/ui/imagecanvas.h"
#include "pathviewer/profilepicture.h"

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "pathviewer_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
  return app;
}

void BM_DrawPathProfile2003PointsInto1920x1080(benchmark::State& state) {
  App();
  pathviewer::ViewerProfileRecord p;
  p.AntennaHeight[1] = 30;
  p.AntennaHeight[2] = 20;
  for (int i = 1; i <= pathviewer::kViewerPointCapacity; ++i) {
    p.Distance[size_t(i)] = float(i - 1) * 0.025f;
    p.Elevation[size_t(i)] = float(500 + 300 * std::sin(i * 0.01) + 20 * std::sin(i * 0.37));
    p.LandCoverClass[size_t(i)] = uint8_t(i % 10 == 0 ? 4 : 0);
    p.LandCoverHeight[size_t(i)] = i % 10 == 0 ? 15.0f : 0.0f;
  }
  pathviewer::ViewOptions o;
  o.Fresnel = {false, true, true, true, true};
  QImage image(1920, 1080, QImage::Format_RGB32);
  pathviewer::ProfileDrawingRecord d;
  pathviewer::ProfileLabels labels;
  for (auto _ : state) {
    core::ImageCanvas canvas(image);
    canvas.Hold();  // as the window draws
    pathviewer::DrawPathProfile(canvas, p, o, pathviewer::DefaultViewerColors(), d, labels);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_DrawPathProfile2003PointsInto1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
