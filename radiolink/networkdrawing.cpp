#include "radiolink/networkdrawing.h"

#include <chrono>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "network/overlaygeometry.h"
#include "network/unitdrawing.h"
#include "pictures/overlaywindow.h"
#include "pictures/ports.h"
#include "radiolink/linkstate.h"
#include "radiolink/linkstatus.h"
#include "radiolink/modelcall.h"
#include "radiolink/ports.h"
#include "terrain/terrainstate.h"

namespace radiolink {
namespace {

using pictures::OverlayWindow;

// Stored texts of the network drawing.
const char kTwoRayStatus[] =  // signal propagation method: interference
    "063106480634002006270646062A0634062706310020063306CC06AF0646062706440020062A062F0627062E0644";

constexpr int kStereoKind = 10;
constexpr int32_t kLinkJob = 20;

int Kind(const OverlayWindow& w) {
  const pictures::PictureRecord& r = w.Record();
  return r.Source.toLower().startsWith(QLatin1String("stereo")) ? kStereoKind : r.Pictype;
}

bool Project3D(const OverlayWindow& w, float longitude, float latitude, float height, double& x, double& y) {
  float px = 0, py = 0;
  if (!pictures::PicturePorts().LoadView3DParams(w.Record(), longitude, latitude, height, px, py)) return false;
  x = px;
  y = py;
  return true;
}

// A unit's point on a window: projected at the network height on a 3-D
// picture, its pixel inside the picture on any other.
bool LinkEnd(const OverlayWindow& w, int kind, const network::UnitRecord& u, double& x, double& y) {
  if (kind == pictures::kPerspectivePicture)
    return Project3D(w, u.Longitude, u.Latitude, core::ProgramSettings().NetHeight, x, y);
  return network::UnitPixelIn(w, u.Longitude, u.Latitude, x, y);
}

// A name box over a 3-D point: the trimmed name centred above it.
void PaintNameBox(pictures::Surface& w, const network::UnitRecord& u, double x, double y) {
  const QString name = u.Name.trimmed();
  const double tw = w.TextWidth(name), th = w.TextHeight(name);
  x -= tw * 0.5;
  y -= th;
  w.PaintBox(x, y, x + tw, y + th - 1, u.BackColor);
  w.PaintText(x, y, name, u.ForeColor);
}

struct Collected {
  OverlayWindow* window;
  int kind;
};

// On every 3-D picture, for every drawable unit: a line of width 3 in its
// back colour from its ground (fromGround) or the height `from` up to the
// height `to`, and with names its name box at the top.
void DrawStems(const std::vector<Collected>& windows, const network::NetworkModel& m,
               const std::vector<uint8_t>& drawable, bool fromGround, float from, float to, bool names) {
  for (const Collected& c : windows) {
    if (c.kind != pictures::kPerspectivePicture) continue;
    for (int i = 1; i <= m.UnitCount; ++i) {
      if (!drawable[size_t(i)]) continue;
      const network::UnitRecord& u = m.Units[size_t(i)];
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (!Project3D(*c.window, u.Longitude, u.Latitude, fromGround ? u.Elevation : from, x1, y1) ||
          !Project3D(*c.window, u.Longitude, u.Latitude, to, x2, y2))
        continue;
      pictures::Surface& paint = c.window->Paint();
      paint.PaintLine(x1, y1, x2, y2, u.BackColor, 3, false);
      if (names) PaintNameBox(paint, u, x2, y2);
    }
  }
}

}  // namespace

void RedrawNetwork(int16_t mode) {
  core::JobControlSink sink;
  int32_t refused = 0;
  RedrawNetworkWith(mode, sink, [&refused](core::JobSink& job) {
    int16_t computeMode = 0;
    const bool computed = ComputeAllLinks(computeMode, job, &refused);
    if (job.Stopped()) refused = 0;
    return computed;
  });
  // Links the model refused are drawn as failed: the status line says how
  // many were not computed, once the drawing has ended.
  if (refused > 0) sink.Status(ModelRefusalsText(refused));
}

void RedrawNetworkWith(int16_t mode, core::JobSink& sink, const std::function<bool(core::JobSink&)>& computeLinks) {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<Collected> windows;
  core::RunGuarded("RedrawNetwork", [&] {
    pictures::ClearPictureOverlays();
    if (mode != kRedrawUnits) {
      if (!computeLinks(sink)) return;
    } else {
      sink.Begin(kLinkJob);
    }
    network::NetworkStateRecord& m = network::NetworkState();
    std::vector<uint8_t> drawable(size_t(std::max<int>(m.UnitCount, 0)) + 1, 0);
    if (mode != kRedrawLines) {
      const bool onlyMembers = core::ProgramSettings().ShowOnlyMemberUnits != 0;
      for (int i = 1; i <= m.UnitCount; ++i) drawable[size_t(i)] = network::IsUnitDrawable(m, i, onlyMembers);
    }
    for (OverlayWindow* w : pictures::OverlayWindows()) windows.push_back({w, Kind(*w)});
    const float height = core::ProgramSettings().NetHeight;
    if (mode != kRedrawLines) DrawStems(windows, m, drawable, true, 0, height, false);  // the poles

    if (mode != kRedrawUnits) {
      std::vector<LinkLinePicture> pictures;
      for (const Collected& c : windows) {
        if (c.kind == kStereoKind) continue;
        OverlayWindow* w = c.window;
        const int kind = c.kind;
        pictures.push_back(
            {[w, kind, &m](int16_t unit, double& x, double& y) { return LinkEnd(*w, kind, m.Units[size_t(unit)], x, y); },
             [w](double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) {
               w->Paint().PaintLine(x1, y1, x2, y2, color, width, dotted);
             }});
      }
      const float half = sink.Maximum() / 2;
      const auto going = [mode, half, &sink](int32_t pairs) {
        if (mode >= 0) return sink.ShowProgress(half + float(pairs));
        sink.Pump();
        return !sink.Stopped();
      };
      const bool drawn = DrawNetworkLinks(LinkStatusCube(), m, m.LinkStyleBytes, pictures, going);
      if (!drawn) return;  // stopped: the lines so far stay, no units
    }
    if (mode >= 0)
      sink.ShowProgress(sink.Maximum());
    else
      sink.Pump();
    if (mode != kRedrawLines) {
      const float labelHeight = height + (height - terrain::TerrainState().MapRecord.hmin) * 0.25f;
      DrawStems(windows, m, drawable, false, height, labelHeight, true);
      // Stop is taken between pictures, where the drawing lets events run:
      // the pictures drawn so far keep their units, the rest get none.
      network::DrawUnits(0, network::kDrawUnitsPaint, [&sink] { return !sink.Stopped(); });
    }
    if (mode != kRedrawUnits && LinkState().ModelRecord.TwoRayMode == 1)
      sink.Status(core::ResolveText(QLatin1String(kTwoRayStatus)));
    for (OverlayWindow* w : pictures::OverlayWindows()) w->Refresh();
  });
  // The final steps always run.
  core::RunGuarded("RedrawNetwork", [] { LinkStatusCube().Shrink(); });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (seconds > 15) core::RunGuarded("RedrawNetwork", [] { RadiolinkPorts().UncheckAutoRedraw(); });
  if (mode >= 0) sink.End();
  // The pass left the last pair it computed as the program's link values: a
  // link window still shown computes its own link again.
  if (mode != kRedrawUnits) core::RunGuarded("RedrawNetwork", [] { RadiolinkPorts().RefreshLinkWindow(); });
}

void DrawLinkOnPicture(OverlayWindow& window, int16_t unitA, int16_t unitB, int32_t color) {
  core::RunGuarded("DrawLinkOnPicture", [&] {
    pictures::HideLinkLines(window);
    const network::NetworkStateRecord& m = network::NetworkState();
    if (!m.IsUnit(unitA) || !m.IsUnit(unitB)) return;
    const network::UnitRecord& a = m.Units[size_t(unitA)];
    const network::UnitRecord& b = m.Units[size_t(unitB)];
    const int kind = window.Record().Pictype;
    double xa = 0, ya = 0, xb = 0, yb = 0;
    if (!LinkEnd(window, kind, a, xa, ya) || !LinkEnd(window, kind, b, xb, yb)) return;
    const network::LinkArrow arrow = network::ComputeLinkArrow({xa, ya}, {xb, yb});
    const network::PixelPoint ends[3][2] = {{{xa, ya}, {xb, yb}}, {arrow.mid, arrow.head1}, {arrow.mid, arrow.head2}};
    for (int k = 0; k < 3; ++k) {
      window.SetLinkLine(k, ends[k][0].x, ends[k][0].y, ends[k][1].x, ends[k][1].y);
      window.SetLinkLine(k + 3, ends[k][0].x, ends[k][0].y, ends[k][1].x, ends[k][1].y);
    }
    const bool dark = (m.LinkStyleBytes[3] & 1) != 0;
    for (int k = 3; k < 6; ++k) window.ShowLinkLine(k, dark);
    for (int k = 0; k < 3; ++k) window.ShowLinkLine(k, true, color);
    if (kind != pictures::kPerspectivePicture) return;
    // On a 3-D picture the two poles and name boxes are painted too.
    const float top = 1.5f * core::ProgramSettings().NetHeight;
    double g[2][2] = {}, t[2][2] = {};
    const network::UnitRecord* units[2] = {&a, &b};
    for (int e = 0; e < 2; ++e) {
      Project3D(window, units[e]->Longitude, units[e]->Latitude, units[e]->Elevation, g[e][0], g[e][1]);
      Project3D(window, units[e]->Longitude, units[e]->Latitude, top, t[e][0], t[e][1]);
    }
    pictures::Surface& paint = window.Paint();
    for (int e = 0; e < 2; ++e) paint.PaintLine(g[e][0], g[e][1], t[e][0], t[e][1], units[e]->BackColor, 3, false);
    for (int e = 0; e < 2; ++e) PaintNameBox(paint, *units[e], t[e][0], t[e][1]);
  });
}

void DrawLinkOnAllPictures(int16_t unitA, int16_t unitB, int32_t color) {
  for (OverlayWindow* w : pictures::OverlayWindows()) DrawLinkOnPicture(*w, unitA, unitB, color);
  network::DrawUnits(unitA, network::kDrawUnitsControls);
  network::DrawUnits(unitB, network::kDrawUnitsControls);
}

void HideLinkOnAllPictures() {
  for (OverlayWindow* w : pictures::OverlayWindows())
    core::RunGuarded("HideLinkLines", [&] { pictures::HideLinkLines(*w); });
}

}  // namespace radiolink
