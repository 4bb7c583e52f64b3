/*
 * Draws the area an observer can see on a terrain picture, by walking radials out from the
 * observer's pixel. A request is checked, then turned into a plan holding pixel geometry, limits
 * and pointers into the terrain grids. Worker threads compute radials from that shared plan
 * without touching the picture, and one loop takes them in azimuth order and paints. The order
 * matters because the contour between two radials needs the states of the earlier one. The plan
 * borrows the grids, so the terrain record has to outlive it.
 */
#include "studies/visualcoverage.h"

#include <algorithm>
#include <cmath>

#include "core/guard.h"
#include "core/orderedpipeline.h"
#include "core/rounding.h"
#include "studies/runfailure.h"
#include "terrain/landcover/landcoverclasses.h"

namespace studies {

namespace {

constexpr int16_t kCoverageJobKind = 11;
const char kRunError[] =  // error computing the visual coverage:
    "062E063706270020062F063100200645062D06270633062806470020064506460638063106470020067E064806340634003A0020";
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
// The Earth's fall below the horizontal plane: d^2 c, a sphere of 6375 km
// without refraction.
constexpr double kDropPerSquareMetre = 1.0 / 12750000.0;

}  // namespace

// The positive step matters because the plan divides the azimuth span by it. A NaN fails these
// tests as well. A minimum range of zero or below passes here, since the plan clamps it.
bool IsDrawableVisualRequest(const VisualRequest& r) {
  return r.azimuthStep > 0 && std::isfinite(r.azimuthStep) && std::isfinite(r.azimuthMin) &&
         std::isfinite(r.azimuthMax) && std::isfinite(r.minRangeKm) && std::isfinite(r.maxRangeKm) &&
         r.maxRangeKm > 0 && std::isfinite(r.sensorHeight) && std::isfinite(r.targetHeight) &&
         std::isfinite(r.groundElevation);
}

bool MakeVisualPlan(const VisualRequest& r, const geodesy::PictureFrame& frame,
                    const terrain::TerrainStateRecord& terrain, VisualPlan& plan) {
  plan = VisualPlan{};
  const terrain::ElevationGrid& grid = terrain.ElevationGrid;
  // Both last indices must be at least 1 because U2 divides the picture's size in km to give the
  // scale.
  if (grid.LastX() < 1 || grid.LastY() < 1 || !(terrain.MapRecord.SizeKm > 0)) return false;
  float cx = 0, cy = 0;
  if (geodesy::ConvertGeoToPixel(frame, r.longitude, r.latitude, cx, cy) != -1) return false;
  plan.cx = cx;
  plan.cy = cy;
  plan.U1 = grid.LastX();
  plan.U2 = grid.LastY();
  plan.E = static_cast<double>(r.groundElevation) + r.sensorHeight;

  // A sector may cross north: from 350 to 10 the span is 10 + 360 - 350 = 20 degrees. With a step
  // of 1 that gives nAz = 20 and 21 radials, both ends included.
  const float span = r.azimuthMax >= r.azimuthMin ? r.azimuthMax - r.azimuthMin : r.azimuthMax + 360.0f - r.azimuthMin;
  plan.nAz = std::max(0, core::RoundHalfEven(span / r.azimuthStep));
  plan.azimuths.resize(static_cast<size_t>(plan.nAz) + 1);
  float a = r.azimuthMin;
  for (float& az : plan.azimuths) {
    az = a;
    a += r.azimuthStep;
  }
  plan.halfStep = r.azimuthStep / 2.0f;

  // The range window, within the distance to the farthest corner.
  const double sizeKm = terrain.MapRecord.SizeKm;
  const double halfW = plan.U1 / 2.0, halfH = plan.U2 / 2.0;
  // For each axis this takes the larger distance to the two edges. With U1 = U2 = 100 and the
  // observer at (20, 50), the sides are 80 and 50, so far is 94 pixels.
  const int32_t far = core::RoundHalfEven(
      std::sqrt(std::pow(halfW + std::fabs(plan.cx - halfW), 2) + std::pow(halfH + std::fabs(plan.cy - halfH), 2)));
  const double maxDist = far * sizeKm / plan.U2;
  const double maxR = std::max(0.01, std::min<double>(r.maxRangeKm, maxDist));
  const double minR = std::max(0.001, std::min<double>(r.minRangeKm, maxR));
  // One sample per pixel of range, and at least two. Since minR never exceeds maxR, first stays
  // within 1..N.
  plan.N = core::RoundHalfEven(std::max(2.0, maxR * plan.U2 / sizeKm));
  plan.first = core::RoundHalfEven(std::max(1.0, minR * plan.U2 / sizeKm));
  // The step in metres comes from the rounded N, so that sample N lies exactly at maxR. At 0.1 km
  // per pixel, 20.04 km gives N = 200 and s = 100.2 m.
  plan.s = maxR / plan.N * 1000.0;

  plan.tanMin = std::tan(r.angleMinDeg * kDegToRad);
  plan.tanMax = std::tan(r.angleMaxDeg * kDegToRad);
  plan.targetHeight = r.targetHeight;
  plan.targetAboveGround = r.targetAboveGround;
  plan.fill = (r.areaStyle & 1) != 0;
  plan.opaque = (r.areaStyle & 2) != 0;
  plan.color = r.color;
  plan.contour = r.contour;
  plan.contourColor = r.contourColor;

  plan.grid = &grid;
  plan.landCover = &terrain.LandCoverGrid;
  // Both grids are read with the same column and row, so land cover is used only when its size
  // matches the elevation grid's.
  plan.useLandCover = terrain.UseLandCover != 0 && terrain.LandCoverGrid.SameSize(grid.width(), grid.height());
  for (size_t c = 0; c < plan.clutter.size(); ++c)
    plan.clutter[c] = terrain::GetLandCoverHeight(static_cast<int16_t>(c));
  return true;
}

// Runs on worker threads: it reads the plan and writes only to out. The buffers in out are reused,
// so count, not the size of cells, tells how many cells are valid.
void ComputeVisualRadial(const VisualPlan& plan, int32_t k, VisualRadial& out) {
  out.count = 0;
  out.spans.clear();
  out.cells.resize(static_cast<size_t>(plan.N));
  const double a = static_cast<double>(plan.azimuths[static_cast<size_t>(k)]);
  const double h = plan.halfStep;
  // Taking off 90 degrees turns a compass azimuth into a canvas direction with y downwards: 0
  // gives (0, -1), up, and 90 gives (1, 0), right. The l and r vectors are the wedge's sides, half
  // a step either way.
  const double ux = std::cos((a - 90.0) * kDegToRad), uy = std::sin((a - 90.0) * kDegToRad);
  const double lx = std::cos((a - 90.0 - h) * kDegToRad), ly = std::sin((a - 90.0 - h) * kDegToRad);
  const double rx = std::cos((a - 90.0 + h) * kDegToRad), ry = std::sin((a - 90.0 + h) * kDegToRad);
  auto at = [&](double r, double dx, double dy) {
    return CanvasPoint{core::RoundHalfEven(plan.cx + r * dx), core::RoundHalfEven(plan.cy + r * dy)};
  };
  const terrain::ElevationGrid& grid = *plan.grid;
  double maxT = -1e99;
  uint8_t lastSample = 0;
  for (int32_t j = 1; j <= plan.N; ++j) {
    const int32_t x = core::RoundHalfEven(plan.cx + j * ux);
    const int32_t y = core::RoundHalfEven(plan.cy + j * uy);
    // Grid rows count upwards from the bottom while canvas y counts downwards.
    const int32_t row = plan.U2 - y;
    // The last indices are themselves valid, hence the strict comparisons. Leaving the grid ends
    // the radial, and count stays at the last sample inside.
    if (x < 0 || x > plan.U1 || row < 0 || row > plan.U2) break;
    const double d = j * plan.s;
    // At 10 km the drop is about 7.8 m.
    const double drop = d * d * kDropPerSquareMetre;
    double g = grid.At(x, row);
    if (plan.useLandCover) g += plan.clutter[plan.landCover->At(x, row)];
    const double rel = g - drop - plan.E;
    const double t = rel / d;
    if (t > maxT) maxT = t;  // this sample's own terrain included
    // A target above ground stands on the terrain plus any land cover height. Otherwise its height
    // is absolute, on the same zero as E, and a target below the local surface comes out hidden
    // because maxT already includes that surface.
    const double top = plan.targetAboveGround ? rel + plan.targetHeight : plan.targetHeight - drop - plan.E;
    const double tt = top / d;
    // Slopes are compared as tangents, which keep the order of the angles and save an arctangent
    // per sample.
    const uint8_t state = (maxT <= tt && j >= plan.first && plan.tanMin <= tt && tt <= plan.tanMax) ? 1 : 0;

    VisualCell& cell = out.cells[static_cast<size_t>(j - 1)];
    cell.flags = state ? VisualCellFlags::Visible : 0;
    // Marks a change of state along the radial. The test is j > first, so the start of the range
    // window itself gets no contour line.
    if (state != lastSample && j > plan.first) cell.flags |= VisualCellFlags::Along;
    lastSample = state;
    // Six corners around the wedge from j - 0.5 to j + 0.5: inner left, outer left, outer middle,
    // outer right, inner right, inner middle. Neighbouring cells share edges, and the painting
    // loop relies on this order for its contour lines.
    cell.p[0] = at(j - 0.5, lx, ly);
    cell.p[1] = at(j + 0.5, lx, ly);
    cell.p[2] = at(j + 0.5, ux, uy);
    cell.p[3] = at(j + 0.5, rx, ry);
    cell.p[4] = at(j - 0.5, rx, ry);
    cell.p[5] = at(j - 0.5, ux, uy);
    cell.spanFirst = cell.spanCount = 0;
    if (state && plan.fill && plan.imageWidth > 0) {
      // Spans of all cells share one vector, so a cell keeps an offset and a count; a pointer
      // would break when the vector grows.
      cell.spanFirst = static_cast<uint32_t>(out.spans.size());
      RasterisePolygon(cell.p, 6, plan.imageWidth, plan.imageHeight, out.spans);
      cell.spanCount = static_cast<uint32_t>(out.spans.size()) - cell.spanFirst;
    }
    out.count = j;
  }
}

VisualRunResult RunVisualCoverage(const VisualPlan& planIn, StudyTarget& target, core::JobSink& sink) {
  VisualRunResult result;
  StudyCanvas canvas(target.Pixels());
  // The copy receives the image size before the pipeline starts and is not changed afterwards, as
  // the workers read it by reference. It is declared before the pipeline so that it outlives it.
  VisualPlan plan = planIn;
  plan.imageWidth = canvas.Image().empty() ? 0 : canvas.Image().width;
  plan.imageHeight = canvas.Image().empty() ? 0 : canvas.Image().height;
  sink.SetMaximum(static_cast<float>(plan.nAz));
  const RasterMode fillMode = plan.opaque ? RasterMode::CopyPen : RasterMode::MaskPen;
  const int lineWidth = std::max(1, std::min<int>(2, plan.contour));
  // The state of each sample index on the radials drawn before; entries
  // beyond where a radial ended keep the last state that reached them.
  std::vector<uint8_t> lastRadial(static_cast<size_t>(plan.N) + 1, 0);
  const int64_t radials = static_cast<int64_t>(plan.nAz) + 1;
  core::OrderedPipeline<VisualRadial> source(
      radials, core::ResolveStudyThreads(radials),
      [&plan](core::NoScratch&, int64_t k, VisualRadial& out) { ComputeVisualRadial(plan, static_cast<int32_t>(k), out); },
      [](int64_t, VisualRadial& out) {
        out.count = 0;
        out.spans.clear();
      });
  bool stopped = false;
  for (int32_t k = 0; k <= plan.nAz; ++k) {
    const VisualRadial& r = source.Take(k);
    // Spans were clipped to the image size at the start. If the canvas has since changed size, the
    // cell's polygon is filled directly instead.
    const bool spansFit = plan.imageWidth > 0 && canvas.Image().width == plan.imageWidth &&
                          canvas.Image().height == plan.imageHeight;
    for (int32_t j = 1; j <= r.count; ++j) {
      const VisualCell& cell = r.cells[static_cast<size_t>(j - 1)];
      const uint8_t state = (cell.flags & VisualCellFlags::Visible) ? 1 : 0;
      if (state && plan.fill) {
        if (spansFit)
          canvas.FillSpans(r.spans.data() + cell.spanFirst, cell.spanCount, plan.color, fillMode);
        else
          canvas.FillPolygon(cell.p, 6, plan.color, fillMode);
      }
      if (plan.contour > 0) {
        // The inner edge of this cell, where the state differs from the previous sample.
        if (cell.flags & VisualCellFlags::Along) {
          canvas.Line(cell.p[0].x, cell.p[0].y, cell.p[5].x, cell.p[5].y, plan.contourColor, lineWidth);
          canvas.Line(cell.p[5].x, cell.p[5].y, cell.p[4].x, cell.p[4].y, plan.contourColor, lineWidth);
        }
        // Between radials in the copy pen too, whatever the fill's pen.
        if (k > 0 && lastRadial[static_cast<size_t>(j)] != state)
          canvas.Line(cell.p[0].x, cell.p[0].y, cell.p[1].x, cell.p[1].y, plan.contourColor, lineWidth);
        lastRadial[static_cast<size_t>(j)] = state;
      }
    }
    result.radials = k + 1;
    // Every tenth radial, starting with 0, reports progress and shows what was painted. A stop
    // seen at k = 20 leaves radials at 21 and finished false.
    if (k % 10 == 0) {
      const bool going = sink.Progress(k);
      target.Show(canvas.TakeChangedRegion());
      if (!going || sink.Stopped()) {
        stopped = true;
        break;
      }
      sink.WaitIfPaused();
      // Events ran: the pixels are asked for again.
      canvas.Retarget(target.Pixels());
    }
  }
  source.Stop();
  target.Show(canvas.TakeChangedRegion());
  result.finished = !stopped && !sink.Stopped();
  return result;
}

// Applies the same conditions as the run below and discards the plan, so both must be changed
// together.
bool VisualCoverageApplies(const VisualRequest& request, const pictures::Picture& picture) {
  VisualPlan plan;
  return IsDrawableVisualRequest(request) && !picture.Closed() && !picture.image.isNull() &&
         MakeVisualPlan(request, picture.Frame(), terrain::TerrainState(), plan);
}

VisualRunResult RunVisualCoverage(const VisualRequest& request, pictures::Picture& picture, core::JobSink& sink,
                                  pictures::PictureSet& set) {
  if (!IsDrawableVisualRequest(request) || picture.Closed() || picture.image.isNull()) return {};
  VisualPlan plan;
  if (!MakeVisualPlan(request, picture.Frame(), terrain::TerrainState(), plan)) return {};
  PictureStudyTarget target(picture, set);
  VisualRunResult result;
  sink.Begin(kCoverageJobKind);
  StudyRunFailure failure(kRunError);
  // If the run throws, the assignment never happens and result keeps its default values.
  failure.Guard("visual coverage", sink, [&] { result = RunVisualCoverage(plan, target, sink); });
  failure.EndJob(sink);
  return result;
}

}  // namespace studies
