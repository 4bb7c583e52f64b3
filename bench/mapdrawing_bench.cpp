// The map picture end to end: a 2000 x 2000 grid drawn by the maker's
// library (graded colours, shaded, 100 m contours) into a bitmap in a private
// temporary folder, loaded into the picture window, committed and shown.
#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/benchsupport.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "pictures/colorscales.h"
#include "pictures/mapdraw.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/mapdrawing.h"
#include "pictures/ui/picturebox.h"
#include "terrain/terrainstate.h"

namespace {

// Times a full redraw of a shaded 2000 x 2000 relief picture. FillTerrain writes synthetic heights
// into the shared terrain state, the benchmark sets the map record and corners there, and
// DrawMapPicture works from that state, so the resets must come before the filling. A first,
// untimed drawing supplies the window that the timed loop redraws.
QApplication& App() { return bench::OffscreenApplication("mapdrawing_bench"); }

// Hills and valleys between about 0 and 2500 m with a flat lake.
void FillTerrain(terrain::TerrainStateRecord& t, int n) {
  t.ElevationGrid.Resize(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // The waves and the -20 to +20 noise keep heights within 160 to 2240, inside the 0 to 2500
      // set as minx and maxx below.
      double h = 1200 + 600 * std::sin(x * 0.004) * std::cos(y * 0.003) + 300 * std::sin(x * 0.021 + y * 0.017) +
                 120 * std::sin(x * 0.09) * std::sin(y * 0.11) + double((x * 7919 + y * 104729) % 41) - 20;
      if (std::hypot(x - n * 0.3, y - n * 0.6) < n * 0.08) h = 400;
      t.ElevationGrid.At(x, y) = int16_t(std::lround(h));
    }
  }
}

void BM_DrawMapPicture2000(benchmark::State& state) {
  QApplication& app = App();
  bench::UseBuiltMakerLibrary();
  // Any program message ends the run as an error carrying its text; the sink answers 1.
  core::SetMessageSink([&state](const QString& prompt, int32_t) {
    state.SkipWithError(prompt.toStdString().c_str());
    return 1;
  });
  terrain::ResetTerrainState();
  pictures::ResetMapDrawingState();
  pictures::ResetColorScales();
  core::ProgramSettings().DrawObject = 0;
  core::ProgramSettings().StratLegend = 0;
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  FillTerrain(t, 2000);
  t.MapRecord.Mapmode = 5;
  t.MapRecord.con = 30;
  t.MapRecord.bri = 70;
  t.MapRecord.light = 335;
  t.MapRecord.minx = 0;
  t.MapRecord.maxx = 2500;
  t.MapRecord.c1 = 2;  // 100 m contours
  t.MapRecord.SizeKm = 60;
  // Corners run north-west, north-east, south-east, south-west.
  t.MapCorners.Lon = {9.0f, 9.8f, 9.8f, 9.0f};
  t.MapCorners.Lat = {47.8f, 47.8f, 47.2f, 47.2f};
  t.MapFilePath = QStringLiteral("/maps/bench.map");

  if (!pictures::DrawMapPicture(nullptr)) state.SkipWithError("the first drawing failed");
  // An error raised before the loop keeps it from running, so a null window never reaches the
  // timed call.
  pictures::frmPic* window = pictures::PictureWindowFor(pictures::Pictures().Current());
  if (!window || window->Picture1->ScaleWidth() != 2000 || window->Picture1->ScaleHeight() != 2000)
    state.SkipWithError("no 2000 x 2000 map picture");
  for (auto _ : state) {
    if (!pictures::DrawMapPicture(window)) state.SkipWithError("DrawMapPicture failed");
    // Pending window events are handled inside the timing, so showing the picture counts too.
    app.processEvents();
  }
  for (pictures::frmPic* w : pictures::PictureWindows()) delete w;
  core::ResetJobControl();
}
BENCHMARK(BM_DrawMapPicture2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
