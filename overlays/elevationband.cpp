#include "overlays/elevationband.h"

#include <algorithm>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "overlays/ports.h"
#include "pictures/overlaywindow.h"

namespace overlays {

namespace {
const char kColour[] = "0631064606AF";  // colour
// the picture is smaller than the elevation grid
const char kSmaller[] =
    "062A0635064806CC0631002006A90648068606A9062A063100200627063200200634062806A90647002006270631062A064106270639002006"
    "270633062A";
}  // namespace

void ColourBandRows(const terrain::Grid<int16_t>& grid, core::PixelArray& pixels, const BandRequest& q,
                    int32_t first, int32_t last) {
  const int32_t Y = grid.LastY();
  const int32_t lastCol = std::min({q.col1, grid.LastX(), pixels.width() - 1});
  const uint32_t k = uint32_t(((q.color & 0xFF) << 16) | (q.color & 0xFF00) | ((q.color >> 16) & 0xFF));
  for (int32_t r = std::max(first, 0); r <= std::min({last, Y, pixels.height() - 1}); ++r) {
    uint32_t* row = pixels.Row(r + 1);
    for (int32_t c = std::max(q.col0, 0); c <= lastCol; ++c) {
      const float e = grid.At(c, Y - r);
      if (!(q.lowest <= e && e <= q.highest)) continue;
      uint32_t& p = row[c];
      p = q.uniform ? (p & 0xFF000000u) | k : p & (k | 0xFF000000u);
    }
  }
}

void ColourElevationBand(float lowest, float highest, int32_t color) {
  Ports& ports = OverlayPorts();
  pictures::OverlayWindow* window = ports.CurrentPicture();
  const terrain::Grid<int16_t>& grid = terrain::TerrainState().ElevationGrid;
  const int32_t X = grid.LastX(), Y = grid.LastY();
  if (window && (window->BoxWidth() < X + 1 || window->BoxHeight() < Y + 1)) {
    core::ShowMessage(core::ResolveText(kSmaller) + QStringLiteral(": %1 x %2 < %3 x %4")
                          .arg(window->BoxWidth()).arg(window->BoxHeight()).arg(X + 1).arg(Y + 1),
                      core::vbExclamation);
    return;
  }
  BandRequest q;
  q.lowest = lowest, q.highest = highest, q.color = color;
  q.uniform = (network::NetworkState().CoverageSettings.AreaStyle & 2) != 0;
  q.row0 = 0, q.row1 = Y, q.col0 = 0, q.col1 = X;
  int32_t left = 0, top = 0, width = 0, height = 0;
  if (window && ports.PictureSelection(window, left, top, width, height)) {
    q.row0 = std::max(top, 0), q.row1 = std::min(top + height - 1, Y);
    q.col0 = std::max(left, 0), q.col1 = std::min(left + width - 1, X);
  }
  core::BeginJob(18);
  core::PixelArray pixels;
  if (window && ports.CommittedPixels(window, pixels)) {
    bool stopped = false;
    int32_t r = q.row0;
    for (; r <= q.row1 && !stopped; ++r) {
      ColourBandRows(grid, pixels, q, r, r);
      stopped = core::ReportJobProgress(r) == 0;
    }
    if (!stopped) {
      core::ReportJobProgress(r);
      ports.WritePixels(window, pixels);
      ports.AskKeepOverlay(window, core::ResolveText(kColour));
    }
  }
  core::EndJob();
}

}  // namespace overlays
