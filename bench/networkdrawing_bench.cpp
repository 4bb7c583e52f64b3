// The network redrawn on one map picture: 100 units at fixed pseudo-random
// places on a 1000 x 1000 picture window drawn off screen, every pair linked
// with a chosen margin (so all six line classes appear), then the units with
// their icons and labels. The link status itself is the links benchmark's
// ComputeAllLinks; this one measures the drawing that follows it.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/benchsupport.h"
#include "core/jobs.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "pictures/imagelib.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "radiolink/linkstatus.h"
#include "radiolink/networkdrawing.h"

namespace {

QApplication& App() { return bench::OffscreenApplication("networkdrawing_bench"); }

void BM_RedrawNetwork100(benchmark::State& state) {
  QApplication& app = App();
  core::ResetJobControl();
  core::ResetProgramSettings();
  network::ResetNetworkState();
  constexpr int16_t kUnits = 100;
  network::NetworkStateRecord& m = network::NetworkState();
  network::AllocateNetworkArrays(m, 1, kUnits, 1);
  m.Nets[1].TopologyFlags = 256;  // a visible voice net
  core::CorePorts().UnitLastIndex = [] { return int32_t(network::NetworkState().UnitCount); };

  // The window after the network: it makes one label and icon per unit.
  auto* window = pictures::CreatePictureWindow();
  window->Pic().dib = pictures::AllocDib(1000, 1000);
  window->PicCls();
  window->Pic().Pictype = 1;
  window->Pic().lon1 = window->Pic().lon4 = 9.2f;
  window->Pic().lon2 = window->Pic().lon3 = 9.7f;
  window->Pic().lat1 = window->Pic().lat2 = 47.6f;
  window->Pic().lat3 = window->Pic().lat4 = 47.25f;

  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFF) / 65536.0;
  };
  for (int16_t u = 1; u <= kUnits; ++u) {
    network::UnitRecord& r = m.Units[u];
    r.Longitude = float(9.2 + 0.5 * next());
    r.Latitude = float(47.25 + 0.35 * next());
    r.Style = 0;  // icon and label shown
    r.Name = QStringLiteral("Unit %1").arg(u);
    network::SetUnitIcon(m, u, u % 20);
    m.NetMembership(1, u) = 0x80;
  }
  std::vector<uint8_t> quality;
  for (int i = 0; i < kUnits * kUnits; ++i) quality.push_back(uint8_t(35 + 30 * next()));

  auto statuses = [&](core::JobSink& sink) {
    sink.Begin(20);
    sink.SetMaximum(float(kUnits * (kUnits - 1)));
    radiolink::LinkStatusCube().Reset(m.NetCount, m.UnitCount);
    for (int j = 2; j <= kUnits; ++j)
      for (int i = 1; i < j; ++i) radiolink::LinkStatusCube()(1, j, i) = quality[size_t(j * kUnits + i) % quality.size()];
    return true;
  };
  for (auto _ : state) {
    core::JobControlSink program;  // the window's road, its pumps included
    radiolink::RedrawNetworkWith(radiolink::kRedrawAll, program, statuses);
    app.processEvents();
  }
  // A redraw that drew nothing would be fast for the wrong reason.
  const QImage& image = window->Picture1->Image();
  int64_t drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  state.counters["drawn_pixels"] = double(drawn);
  if (drawn < 10000) state.SkipWithError("the redraw drew almost nothing");
  core::JobState() = 0;
  delete window;
  core::CorePorts().UnitLastIndex = nullptr;
  network::ResetNetworkState();
}
BENCHMARK(BM_RedrawNetwork100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
