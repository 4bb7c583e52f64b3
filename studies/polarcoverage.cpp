#include "studies/polarcoverage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "core/guard.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "core/jobsink.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureoverlay.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "studies/combineddata.h"
#include "studies/coveragelog.h"
#include "studies/legend.h"
#include "studies/levels.h"
#include "network/netfrequency.h"
#include "studies/picturechecks.h"
#include "studies/ports.h"
#include "studies/runfailure.h"
#include "studies/studystate.h"
#include "studies/studytarget.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"

namespace studies {

namespace {

constexpr int16_t kCoverageJobKind = 11;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;

// Stored texts.
const char kPolarCentred[] = "067E064806340634002006420637062806CC00200645062A0645063106A906320020";  // polar coverage centred on
const char kRunError[] =  // error computing the polar coverage:
    "062E063706270020062F063100200645062D06270633062806470020067E064806340634002006420637062806CC003A0020";

// core::RoundHalfEven by the processor's own conversion, which rounds to
// the nearest whole number and halves to even while the floating-point
// unit rounds to nearest (`nearest`, read once a radial: it always does
// unless a program changed it); outside the 32-bit range, for NaN, or in
// another rounding mode, core::RoundHalfEven itself. The radials round
// eight positions a sample.
#if defined(__SSE2__)
inline int32_t RoundPosition(double x, bool nearest) {
  if (nearest && x > -2147483648.5 && x < 2147483647.5) return _mm_cvtsd_si32(_mm_set_sd(x));
  return core::RoundHalfEven(x);
}
inline bool RoundsToNearest() { return (_mm_getcsr() & 0x6000u) == 0; }
#else
inline int32_t RoundPosition(double x, bool) { return core::RoundHalfEven(x); }
inline bool RoundsToNearest() { return false; }
#endif

QByteArray Fixed(double v, int decimals) { return QByteArray::number(v, 'f', decimals); }

// Rings whose cell is drawn start after minRing.
int32_t MinRing(const PolarPlan& plan, int32_t count) {
  const double m = plan.minRangeKm * plan.H / (plan.sizeKm * plan.s);
  const int32_t r = std::isfinite(m) ? core::RoundHalfEven(m) : 1;
  return std::max(1, std::min(count - 1, r));
}

void CellColour(const PolarPlan& plan, float M, PolarCell& cell) {
  using namespace PolarCellFlags;
  if (plan.networkModel) {
    if (M >= plan.high) {
      cell.color = 0x00FF00;
      if (plan.linkStyleBytes[3] & 0x80) cell.flags |= Paint;
      cell.flags |= Counted;
    } else if (M >= plan.low) {
      cell.color = 0x00FFFF;
      if (plan.linkStyleBytes[2] & 0x80) cell.flags |= Paint;
      cell.flags |= Counted;
    } else {
      cell.color = 0x0000FF;
      if (plan.linkStyleBytes[1] & 0x80) cell.flags |= Paint;
    }
    return;
  }
  if (plan.areaColor != 0) {
    if (M >= plan.low && !(plan.thresholdRule && M >= plan.high)) {
      cell.color = plan.areaColor;
      cell.flags |= Paint | Counted;
    }
    return;
  }
  float p;
  bool paint;
  if (plan.thresholdUnit != kSUnit) {
    p = ColorPosition(M, plan.low, plan.high, plan.colorCount);
    paint = p >= 1 || !plan.uniform;
  } else {
    const int16_t S = pictures::SUnitsForBand(M + plan.rxThr, M, plan.sBand);
    if (S == 0) {
      cell.color = plan.colorTable[0];
      if (!plan.uniform) cell.flags |= Paint;
      return;
    }
    p = ColorPosition(S, plan.studyLow, plan.studyHigh, plan.colorCount);
    paint = S >= 1 || !plan.uniform;
  }
  cell.color = SignalColorOf(p, plan.colorTable, plan.colorCount, plan.graded);
  if (paint) cell.flags |= Paint;
  // Only cells at or above the low threshold count toward the covered area.
  if (p >= 1) cell.flags |= Counted;
}

// A stretch's runs onto the image (of the size they were made for).
void CopyRuns(StudyCanvas& canvas, const PolarRadial& r, const PolarStretch& stretch, RasterMode mode) {
  if (stretch.runCount == 0) return;
  const StudyImage& image = canvas.Image();
  for (uint32_t k = stretch.runFirst; k < stretch.runFirst + stretch.runCount; ++k) {
    const PolarRun& run = r.runs[k];
    uint32_t* pixel = image.bits + static_cast<size_t>(run.y) * static_cast<size_t>(image.stride) + run.x0;
    const uint32_t* op = r.ops.data() + run.first;
    const int32_t n = run.x1 - run.x0;
    if (mode == RasterMode::CopyPen) {
      for (int32_t x = 0; x < n; ++x) pixel[x] = op[x] != 0 ? op[x] : pixel[x];
    } else {
      for (int32_t x = 0; x < n; ++x) pixel[x] &= op[x];
    }
  }
  canvas.Touch(stretch.changed.x0, stretch.changed.y0, stretch.changed.x1, stretch.changed.y1);
}

// The fills of rings after .. last of r again, inside `box` only. Filling
// again what was filled last changes nothing (under the copy pen the last
// fill of a pixel shows, under the mask pen a mask ANDed twice is ANDed
// once), so the pixels a line drew over take the fills that come after it.
void FillAgain(StudyCanvas& canvas, const PolarRadial& r, int32_t after, int32_t last, const CanvasRect& box,
               RasterMode mode) {
  using namespace PolarCellFlags;
  const StudyImage& image = canvas.Image();
  for (int32_t j = after + 1; j <= last; ++j) {
    const PolarCell& cell = r.cells[static_cast<size_t>(j - 1)];
    if (cell.spanCount == 0) continue;
    const uint32_t pen = PixelOf(cell.color);
    const uint32_t mask = pen | 0xFF000000u;
    for (uint32_t k = cell.spanFirst; k < cell.spanFirst + cell.spanCount; ++k) {
      const CanvasSpan& sp = r.spans[k];
      if (sp.y < box.y0 || sp.y > box.y1) continue;
      const int32_t x0 = std::max(sp.x0, box.x0), x1 = std::min(sp.x1, box.x1 + 1);
      uint32_t* row = image.bits + static_cast<size_t>(sp.y) * static_cast<size_t>(image.stride);
      for (int32_t x = x0; x < x1; ++x) row[x] = mode == RasterMode::CopyPen ? pen : (row[x] & mask);
    }
  }
}

}  // namespace

QByteArray PolarDataHeader() {
  return QByteArrayLiteral("Azimuth(deg)\tDistance(Km)\tLatitude(deg)\tLongitude(deg)\tElevation(m)\tRx(dBm)\tMargin(dB)\r\n");
}

void ComputePolarRadial(const PolarPlan& plan, int32_t i, PolarRadial& out, network::AntennaRotation& rotation) {
  using namespace PolarCellFlags;
  out.index = i;
  out.rows.clear();
  out.modelCalled = false;
  const float az = plan.azimuths[static_cast<size_t>(i)];
  const double a = (static_cast<double>(az) - 90.0) * kDegToRad;
  const double dx = plan.s * std::cos(a), dy = plan.s * std::sin(a);

  const bool nearest = RoundsToNearest();

  // Sampling, one grid cell a step, until the first sample off the grid.
  // Each sample lies on a whole cell, so it is the cell's own elevation
  // and class (what terrain::SampleElevationIn gives at a whole position,
  // read here without its interpolation).
  int32_t count = 0;
  {
    const terrain::ElevationGrid& grid = *plan.grid;
    const int64_t lastX = grid.LastX(), lastY = grid.LastY();
    const int16_t* cells = grid.data();
    const uint8_t* classes =
        plan.useLandCover && plan.landCover->SameSize(grid.width(), grid.height()) ? plan.landCover->data() : nullptr;
    for (int32_t j = 1; j <= plan.n; ++j) {
      const int64_t x = RoundPosition(j * dx + plan.cx, nearest);
      const int64_t y = plan.H - static_cast<int64_t>(RoundPosition(j * dy + plan.cy, nearest));
      if (x < 0 || y < 0 || x > lastX || y > lastY) break;
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(grid.width()) + static_cast<size_t>(x);
      out.elevation[static_cast<size_t>(j + 3)] = cells[at];
      out.landCover[static_cast<size_t>(j + 3)] = classes ? classes[at] : 0;
      count = j;
    }
  }
  out.count = count;
  out.spans.clear();
  out.stretches.clear();
  out.runs.clear();
  out.ops.clear();
  out.elevation[1] = count;
  out.elevation[2] = plan.spacingM;
  out.elevation[3] = plan.centreElevation;
  out.landCover[3] = plan.centreLandCover;
  out.cells.resize(static_cast<size_t>(count));
  if (count == 0) return;  // no samples: no model call, no cell
  // Without a model entry the call cannot be made (its message is given once,
  // before the radials): the loss array would hold no losses, so every cell
  // stays blank.
  if (plan.entry == nullptr) {
    std::fill(out.cells.begin(), out.cells.end(), PolarCell{});
    return;
  }

  // One model call for the whole radial: the loss at every sample.
  out.record = plan.record;
  radiolink::ModelArrays arrays = plan.clutter;
  arrays.elevationProfile = out.elevation.data();
  arrays.pointLoss = out.loss.data();
  arrays.landCover = out.landCover.data();
  radiolink::CallPropagationModelOn(out.record, arrays, plan.inputs, plan.entry);
  out.modelCalled = true;

  const int32_t minRing = MinRing(plan, count);
  const double h = plan.azimuthStep / 2.0;
  const double aLeft = (static_cast<double>(az) - h - 90.0) * kDegToRad;
  const double aRight = (static_cast<double>(az) + h - 90.0) * kDegToRad;
  const double lx = plan.s * std::cos(aLeft), ly = plan.s * std::sin(aLeft);
  const double rx = plan.s * std::cos(aRight), ry = plan.s * std::sin(aRight);
  auto at = [&](double r, double ux, double uy) {
    return CanvasPoint{RoundPosition(r * ux + plan.cx, nearest), RoundPosition(r * uy + plan.cy, nearest)};
  };
  uint8_t prev = 0;
  for (int32_t j = 1; j <= count; ++j) {
    PolarCell& cell = out.cells[static_cast<size_t>(j - 1)];
    cell = PolarCell{};
    // The gain toward the sample's elevation angle (none without a pattern,
    // so the angle is not needed then).
    double g = 0.0;
    if (plan.pattern) {
      const double e = network::ComputeProfileElevationAngle(out.elevation.data(), out.elevation.size(),
                                                             plan.record.AntennaHeightA, plan.record.AntennaHeightB, j, 0,
                                                             plan.inputs.fixedElevationThreshold);
      g = network::ComputeAntennaGainOf(*plan.pattern, rotation, az, static_cast<float>(e), plan.antennaAzimuth,
                                        plan.antennaTilt);
    }
    const float M = static_cast<float>(plan.base - out.loss[static_cast<size_t>(j + 3)] + g);
    const uint8_t state = (plan.contour > 0 && M > plan.low) ? 1 : 0;
    if (state) cell.flags |= State;
    if (j > minRing) {
      cell.flags |= Drawn;
      if (plan.exportRows) {
        float lon = 0, lat = 0;
        if (geodesy::ConvertPixelToGeo(plan.frame, static_cast<float>(j * dx + plan.cx),
                                       static_cast<float>(j * dy + plan.cy), lon, lat) == -1) {
          out.rows += Fixed(az, 1) + '\t' + Fixed(j * plan.spacingM / 1000.0, 3) + '\t' + Fixed(lat, 6) + '\t' +
                      Fixed(LongitudeWithin180(lon), 6) + '\t' + Fixed(out.elevation[static_cast<size_t>(j + 3)], 1) + '\t' +
                      Fixed(static_cast<double>(M) + plan.rxThr, 2) + '\t' + Fixed(M, 2) + "\r\n";
        }
      }
      // The inner corners are the outer corners of the ring before (the same
      // figures: j - 0.5 is (j - 1) + 0.5 exactly).
      if (j - 1 > minRing) {
        const PolarCell& inner = out.cells[static_cast<size_t>(j - 2)];
        cell.p[0] = inner.p[1];
        cell.p[4] = inner.p[3];
        cell.p[5] = inner.p[2];
      } else {
        cell.p[0] = at(j - 0.5, lx, ly);
        cell.p[4] = at(j - 0.5, rx, ry);
        cell.p[5] = at(j - 0.5, dx, dy);
      }
      cell.p[1] = at(j + 0.5, lx, ly);
      cell.p[2] = at(j + 0.5, dx, dy);
      cell.p[3] = at(j + 0.5, rx, ry);
      if (plan.fill) CellColour(plan, M, cell);
      if (prev != state) cell.flags |= Across;
    }
    prev = state;
  }
  RasterisePolarCells(plan, out);
}

void RasterisePolarCells(const PolarPlan& plan, PolarRadial& r) {
  using namespace PolarCellFlags;
  r.spans.clear();
  r.stretches.clear();
  r.runs.clear();
  r.ops.clear();
  if (plan.imageWidth <= 0 || plan.imageHeight <= 0) return;
  const auto painted = [](const PolarCell& c) { return (c.flags & (Drawn | Paint)) == (Drawn | Paint); };
  for (PolarCell& cell : r.cells) {
    cell.spanFirst = static_cast<uint32_t>(r.spans.size());
    if (painted(cell)) RasterisePolygon(cell.p, 6, plan.imageWidth, plan.imageHeight, r.spans);
    cell.spanCount = static_cast<uint32_t>(r.spans.size()) - cell.spanFirst;
  }

  // Each stretch's fills composed in ring order into one run a row: under
  // the copy pen the last fill of a pixel is the one that shows, under the
  // mask pen the masks of all its fills ANDed.
  const bool copy = plan.uniform;
  const uint32_t untouched = copy ? 0u : 0xFFFFFFFFu;
  const int32_t count = static_cast<int32_t>(r.cells.size());
  std::vector<int32_t>& rowLo = r.rowScratch;
  for (int32_t first = 0; first < count; first += kPolarStretchCells) {
    const int32_t end = std::min(count, first + kPolarStretchCells);
    PolarStretch stretch;
    stretch.runFirst = static_cast<uint32_t>(r.runs.size());
    const uint32_t spanFirst = r.cells[static_cast<size_t>(first)].spanFirst;
    const uint32_t spanEnd = r.cells[static_cast<size_t>(end - 1)].spanFirst + r.cells[static_cast<size_t>(end - 1)].spanCount;
    if (spanFirst < spanEnd) {
      int32_t y0 = INT32_MAX, y1 = INT32_MIN;
      for (uint32_t k = spanFirst; k < spanEnd; ++k) {
        y0 = std::min(y0, r.spans[k].y);
        y1 = std::max(y1, r.spans[k].y);
      }
      // Per row: the lowest and highest column filled, then the run's start
      // in the ops.
      const size_t rows = static_cast<size_t>(y1 - y0) + 1;
      rowLo.assign(3 * rows, 0);
      int32_t* lo = rowLo.data();
      int32_t* hi = lo + rows;
      int32_t* at = hi + rows;
      std::fill(lo, hi, INT32_MAX);
      std::fill(hi, at, INT32_MIN);
      for (uint32_t k = spanFirst; k < spanEnd; ++k) {
        const CanvasSpan& sp = r.spans[k];
        const size_t row = static_cast<size_t>(sp.y - y0);
        lo[row] = std::min(lo[row], sp.x0);
        hi[row] = std::max(hi[row], sp.x1);
      }
      for (size_t row = 0; row < rows; ++row) {
        if (lo[row] >= hi[row]) continue;
        at[row] = static_cast<int32_t>(r.ops.size()) - lo[row];
        r.runs.push_back(PolarRun{y0 + static_cast<int32_t>(row), lo[row], hi[row], static_cast<uint32_t>(r.ops.size())});
        r.ops.resize(r.ops.size() + static_cast<size_t>(hi[row] - lo[row]), untouched);
        stretch.changed.Unite(CanvasRect{lo[row], y0 + static_cast<int32_t>(row), hi[row] - 1, y0 + static_cast<int32_t>(row)});
      }
      for (int32_t c = first; c < end; ++c) {
        const PolarCell& cell = r.cells[static_cast<size_t>(c)];
        const uint32_t pen = PixelOf(cell.color);
        const uint32_t mask = pen | 0xFF000000u;
        for (uint32_t k = cell.spanFirst; k < cell.spanFirst + cell.spanCount; ++k) {
          const CanvasSpan& sp = r.spans[k];
          uint32_t* op = r.ops.data() + at[sp.y - y0];
          if (copy)
            std::fill(op + sp.x0, op + sp.x1, pen);
          else
            for (int32_t x = sp.x0; x < sp.x1; ++x) op[x] &= mask;
        }
      }
    }
    stretch.runCount = static_cast<uint32_t>(r.runs.size()) - stretch.runFirst;
    r.stretches.push_back(stretch);
  }
}

bool& PolarPaintsCellByCell() {
  static bool cellByCell = false;
  return cellByCell;
}

PolarPainter::PolarPainter(const PolarPlan& plan, bool cellByCell)
    : plan_(plan),
      cellByCell_(cellByCell),
      mode_(plan.uniform ? RasterMode::CopyPen : RasterMode::MaskPen),
      lineWidth_(std::max(1, std::min<int>(2, plan.contour))),
      ringState_(static_cast<size_t>(std::max(0, plan.n)) + 2, 0) {}

void PolarPainter::Paint(StudyCanvas& canvas, const PolarRadial& r, double& area) {
  using namespace PolarCellFlags;
  const StudyImage& image = canvas.Image();
  // The workers' spans and runs fit the surface unless it changed size
  // meanwhile.
  const bool spansFit = !cellByCell_ && plan_.imageWidth > 0 && image.width == plan_.imageWidth &&
                        image.height == plan_.imageHeight;
  const bool runsFit = spansFit && r.stretches.size() * kPolarStretchCells >= r.cells.size();
  int32_t last = 0;  // the last ring of the current stretch
  for (int32_t j = 1; j <= r.count; ++j) {
    if (runsFit && j > last) {
      // The stretch's fills, composed.
      last = std::min(r.count, j - 1 + kPolarStretchCells);
      CopyRuns(canvas, r, r.stretches[static_cast<size_t>((j - 1) / kPolarStretchCells)], mode_);
    }
    const PolarCell& cell = r.cells[static_cast<size_t>(j - 1)];
    const uint8_t state = (cell.flags & State) ? 1 : 0;
    if (cell.flags & Drawn) {
      if ((cell.flags & PolarCellFlags::Paint) && !runsFit) {
        if (spansFit)
          canvas.FillSpans(r.spans.data() + cell.spanFirst, cell.spanCount, cell.color, mode_);
        else
          canvas.FillPolygon(cell.p, 6, cell.color, mode_);
      }
      if (cell.flags & Counted) area += j - 0.3;
      CanvasRect lines;
      const auto line = [&](CanvasPoint a, CanvasPoint b) {
        canvas.Line(a.x, a.y, b.x, b.y, plan_.contourColor, lineWidth_);
        lines.Unite(CanvasRect{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
                               std::max(a.y, b.y) + 1});
      };
      if (cell.flags & Across) {
        line(cell.p[0], cell.p[5]);
        line(cell.p[5], cell.p[4]);
      }
      if (painted_ > 0 && ringState_[static_cast<size_t>(j)] != state) line(cell.p[0], cell.p[1]);
      // The stretch's runs already hold the fills of the rings after this
      // one, which come after its lines: they are filled again where the
      // lines are.
      if (runsFit && !lines.empty()) FillAgain(canvas, r, j, last, lines, mode_);
    }
    ringState_[static_cast<size_t>(j)] = state;
  }
  for (size_t j = static_cast<size_t>(std::max(0, r.count)) + 1; j < ringState_.size(); ++j) ringState_[j] = 0;
  ++painted_;
}

PolarResult& LastPolarRun() {
  static PolarResult result;
  return result;
}

QByteArray PolarTable(const PolarResult& result) {
  QByteArray bytes = PolarDataHeader();
  for (const QByteArray& r : result.rows) bytes += r;
  return bytes;
}

namespace {

// A radial whose computation failed draws nothing; the painting goes on.
void ClearRadial(int64_t i, PolarRadial& r) {
  r.index = static_cast<int32_t>(i);
  r.count = 0;
  r.modelCalled = false;
  r.cells.clear();
  r.spans.clear();
  r.stretches.clear();
  r.runs.clear();
  r.ops.clear();
  r.rows.clear();
}

// The request's own checks: units, net, azimuths and ranges (a step of 0 or
// less, a range that is not a number and a maximum range of 0 or less would
// sample nothing or cast radials backwards), and a map.
bool RequestIsRunnable(const PolarRequest& rq) {
  const network::NetworkStateRecord& net = network::NetworkState();
  const network::CoverageSettingsRecord& cs = rq.coverage;
  if (rq.net == 0 || rq.centreUnit == rq.mobileUnit || rq.centreUnit == 0 || rq.mobileUnit == 0) return false;
  if (!net.IsUnit(rq.centreUnit) || !net.IsUnit(rq.mobileUnit) || !net.IsNet(rq.net)) return false;
  if (!network::IsUsableNetFrequency(rq.net)) return false;
  if (!(cs.AzimuthStep > 0) || !std::isfinite(cs.AzimuthMin) || !std::isfinite(cs.AzimuthMax) ||
      !std::isfinite(cs.MaxRange) || !(cs.MaxRange > 0) || !std::isfinite(cs.MinRange))
    return false;
  const terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
  return terrainState.ElevationGrid.LastX() >= 1 && terrainState.ElevationGrid.LastY() >= 1 &&
         terrainState.MapRecord.SizeKm > 0;
}

// The centre unit's pixel on the picture; false when it does not convert.
bool CentreOn(const PolarRequest& rq, const geodesy::PictureFrame& frame, float& cx, float& cy) {
  const network::UnitRecord& centre = network::NetworkState().Units[static_cast<size_t>(rq.centreUnit)];
  return geodesy::ConvertGeoToPixel(frame, centre.Longitude, centre.Latitude, cx, cy) == -1;
}

// The run itself, from the job's start to its end, into a fresh `result`
// (it counts the radials as they are painted).
void RunPolar(const PolarRequest& rq, const geodesy::PictureFrame& frame, float cxf, float cyf,
              OverlayStudyTarget& target, core::JobSink& sink, PolarResult& result) {
  result = PolarResult{};
  const network::NetworkStateRecord& net = network::NetworkState();
  const network::CoverageSettingsRecord& cs = rq.coverage;
  // Copies: the link set-up takes its units and net by reference.
  int16_t tx = rq.centreUnit, rx = rq.mobileUnit, netIndex = rq.net;
  const network::UnitRecord& centre = net.Units[static_cast<size_t>(tx)];
  // The centre's place as the rings take it: a live fix or a move may change
  // the unit's own while they are computed.
  const float centreLongitude = centre.Longitude, centreLatitude = centre.Latitude;
  // And its name for the log: a datagram may rename it before the log is written.
  result.centreName = centre.Name;
  terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
  sink.Begin(kCoverageJobKind);

  // From here every ending path goes through End; a step that throws ends
  // the run as a failure, without area or table.
  PolarPlan plan;
  double area = 0;
  bool finished = false;
  StudyRunFailure failure(kRunError);
  failure.Guard("polar coverage", sink, [&] {
    plan.frame = frame;
    plan.cx = cxf;
    plan.cy = cyf;
    // Radials.
    const float span = cs.AzimuthMax >= cs.AzimuthMin ? cs.AzimuthMax - cs.AzimuthMin
                                                      : cs.AzimuthMax + 360.0f - cs.AzimuthMin;
    plan.N = std::max(0, core::RoundHalfEven(span / cs.AzimuthStep));
    plan.azimuthStep = cs.AzimuthStep;
    sink.SetMaximum(static_cast<float>(plan.N));
    plan.azimuths.resize(static_cast<size_t>(plan.N) + 1);
    {
      float az = cs.AzimuthMin;
      for (int32_t i = 0; i <= plan.N; ++i) {
        plan.azimuths[static_cast<size_t>(i)] = az;
        az += cs.AzimuthStep;
      }
    }

    // Link budget (the request's when the caller computed it), direction
    // and thresholds.
    if (!rq.link) radiolink::SetupLinkModel(tx, rx, netIndex);
    const radiolink::LinkStateRecord& link = rq.link ? *rq.link : radiolink::LinkState();
    float base;
    switch (rq.direction) {
      case 0: base = static_cast<float>(link.NominalAllowedLossAB); result.centreReceives = 0; break;
      case 1: base = static_cast<float>(link.NominalAllowedLossBA); result.centreReceives = 1; break;
      default:
        if (link.NominalAllowedLossBA < link.NominalAllowedLossAB) {
          base = static_cast<float>(link.NominalAllowedLossBA);
          result.centreReceives = 1;
        } else {
          base = static_cast<float>(link.NominalAllowedLossAB);
          result.centreReceives = 0;
        }
        break;
    }
    plan.base = base;
    plan.frequencyMHz = static_cast<float>(link.ModelRecord.FrequencyMHz);
    float terms[6] = {0, 0, 0, 0, 0, 0};
    radiolink::GetEndLevelTerms(terms, tx, rx, netIndex, cs.ThresholdMode, cs.AreaColor, result.centreReceives,
                                rq.lowThreshold, rq.highThreshold, plan.frequencyMHz);
    plan.rxThr = terms[3];
    plan.low = terms[4];
    plan.high = terms[5];
    plan.networkModel = rq.networkModelColors;
    plan.linkStyleBytes = rq.linkStyleBytes;
    if (plan.networkModel) {
      plan.high = static_cast<float>((rq.linkStyleBytes[2] & 127) - 50);
      plan.low = static_cast<float>((rq.linkStyleBytes[1] & 127) - 50);
    }

    // Geometry of the rings.
    const terrain::ElevationGrid& grid = terrainState.ElevationGrid;
    plan.W = grid.LastX();
    plan.H = grid.LastY();
    plan.sizeKm = terrainState.MapRecord.SizeKm;
    const double halfW = plan.W / 2.0, halfH = plan.H / 2.0;
    const int16_t R = core::RoundHalfEven16(
        std::sqrt(std::pow(std::fabs(plan.cx - halfW) + halfW, 2) + std::pow(std::fabs(plan.cy - halfH) + halfH, 2)));
    const double pixelKm = plan.H > 0 ? plan.sizeKm / plan.H : 0;
    const double rangeKm = std::min<double>(cs.MaxRange, R * pixelKm);
    const int32_t maxPoints = terrain::ClampedMaxPflPts(terrainState.MaxPflPts);
    plan.n = std::max<int32_t>(2, std::min<int32_t>(core::RoundHalfEven16(std::min<double>(maxPoints, rangeKm / pixelKm)),
                                                    std::max<int32_t>(2, maxPoints)));
    plan.s = rangeKm / pixelKm / plan.n;
    plan.spacingM = plan.s * pixelKm * 1000.0;
    plan.minRangeKm = cs.MinRange;

    // Style.
    plan.fill = (cs.AreaStyle & kAreaFill) != 0;
    plan.uniform = (cs.AreaStyle & kAreaUniform) != 0;
    plan.graded = (cs.AreaStyle & kAreaGraded) != 0;
    plan.areaColor = cs.AreaColor;
    plan.contour = cs.Contour;
    plan.contourColor = cs.ContourColor;
    plan.thresholdRule = rq.thresholdRule;
    plan.thresholdUnit = cs.ThresholdMode;
    plan.colorTable = rq.colorTable;
    plan.colorCount = rq.colorCount;
    plan.studyLow = rq.lowThreshold;
    plan.studyHigh = rq.highThreshold;
    // The S-meter step is settled (and stored) once here, on the window thread.
    pictures::ConvertLevelToSUnits(0, 0, plan.frequencyMHz);
    {
      const core::ProgramSettingsRecord& s = core::ProgramSettings();
      const bool highBand = plan.frequencyMHz >= 30.0f;
      plan.sBand = pictures::SMeterBand{highBand ? s.SU3 : s.SU1, highBand ? s.SU4 : s.SU2};
    }

    // Antenna: the pattern slot is loaded here, before the radials.
    plan.antennaAzimuth = cs.AntennaAzimuth;
    plan.antennaTilt = rq.antennaTilt;
    const int16_t slot = network::LoadAntennaPattern(cs.AntennaFile.trimmed());
    network::AntennaPattern pattern;
    if (slot > 0) {
      pattern = network::AntennaCache().Patterns[static_cast<size_t>(slot)];
      plan.pattern = &pattern;
    }

    // Export and the rest of the plan.
    plan.exportRows = rq.saveData && plan.N <= 360;
    result.exportRows = plan.exportRows;
    plan.grid = &grid;
    plan.landCover = &terrainState.LandCoverGrid;
    plan.useLandCover = terrainState.UseLandCover != 0 && terrainState.LandCoverGrid.SameSize(grid.width(), grid.height());
    plan.noData = terrainState.NoDataElevation;
    plan.centreElevation = centre.Elevation;
    terrain::ProfileStateRecord& profile = terrain::ProfileState();
    // The centre's land-cover class is that of its own cell, as the samples
    // take theirs (none while the land cover is not in use); what an earlier
    // profile left at the start of the program-wide arrays has no say.
    {
      float e = 0;
      uint8_t c = 0;
      terrain::SampleElevationIn(grid, terrainState.LandCoverGrid, plan.useLandCover, plan.noData,
                                 static_cast<float>(core::RoundHalfEven(plan.cx)),
                                 static_cast<float>(plan.H - core::RoundHalfEven(plan.cy)), e, c);
      plan.centreLandCover = c;
    }
    plan.record = link.ModelRecord;
    const terrain::LandCoverTableRecord& table = terrain::LandCoverTable();
    plan.clutter.clutterHeights = table.ClutterHeights.data();
    plan.clutter.clutterDensities = table.ClutterDensities.data();
    plan.inputs.endPointOnly = 0;
    plan.inputs.fixedElevationThreshold = core::StartupState().FixedElevationThreshold;
    plan.inputs.netExtraLossPercent = radiolink::NetExtraLossPercent(netIndex);
    plan.inputs.allowedLossAB = link.AllowedLossAB;
    plan.inputs.allowedLossBA = link.AllowedLossBA;
    plan.inputs.showFailureMessage = false;
    plan.entry = radiolink::ResolveModelEntry();
    if (!plan.entry) sink.Message(radiolink::ModelFailureMessage(), core::vbExclamation);

    // The radials, painted in order on this thread.
    StudyCanvas canvas(target.Pixels());
    plan.imageWidth = canvas.Image().empty() ? 0 : canvas.Image().width;
    plan.imageHeight = canvas.Image().empty() ? 0 : canvas.Image().height;
    PolarPainter painter(plan, PolarPaintsCellByCell());
    result.rows.resize(plan.exportRows ? static_cast<size_t>(plan.N) + 1 : 0);
    ::ModelRecord lastRecord = plan.record;
    bool anyModelCall = false;
    {
      const int64_t radials = static_cast<int64_t>(plan.N) + 1;
      const int threads = core::ResolveStudyThreads(radials);
      // Sixteen radials a thread may be computed ahead of the painting (a
      // radial holds about 0.1 MB): on a busy machine the window thread or
      // one worker is not running for some milliseconds now and then, and
      // the others go on with radials the run needs meanwhile instead of
      // waiting for room or computing a late radial a second time.
      const int64_t lookahead = std::min<int64_t>(256, 16 * static_cast<int64_t>(threads));
      core::OrderedPipeline<PolarRadial, network::AntennaRotation> source(
          radials, threads,
          [&plan](network::AntennaRotation& rotation, int64_t i, PolarRadial& out) {
            ComputePolarRadial(plan, static_cast<int32_t>(i), out, rotation);
          },
          ClearRadial, lookahead);
      // A window that closes on itself (0 to 360, or one whose last radial
      // reaches round to the first) covers parts of the turn twice: the
      // radials at its end count in the area only for the part of the turn
      // the others leave, nothing when they lie on the first ones' wedges.
      // The overlap is taken from the last radial and, when the count
      // rounded up past the first bearing, from the one before it as well.
      const double excess = (static_cast<double>(plan.N) + 1.0) * plan.azimuthStep - 360.0;
      const auto weightOf = [&](int32_t i) {
        if (!(excess > 0) || !(plan.azimuthStep > 0)) return 1.0;
        return std::clamp(1.0 - excess / plan.azimuthStep + (plan.N - i), 0.0, 1.0);
      };
      for (int32_t i = 0; i <= plan.N; ++i) {
        PolarRadial& r = source.Take(i);
        if (const double weight = weightOf(i); weight != 1.0) {
          double own = 0;
          painter.Paint(canvas, r, own);
          area += weight * own;
        } else {
          painter.Paint(canvas, r, area);
        }
        if (plan.exportRows) result.rows[static_cast<size_t>(i)] = r.rows;
        if (r.modelCalled) {
          lastRecord = r.record;
          anyModelCall = true;
          // The model refused the radial's inputs: its cells are blank for
          // want of a loss, not for want of signal.
          if (r.record.WarningCode & radiolink::kModelCannotCompute) ++result.radialsRefused;
        }
        result.radials = i + 1;
        // The program-wide arrays as one thread leaves them: the last radial's.
        auto leaveArrays = [&] {
          std::fill(profile.ElevationProfile.begin(), profile.ElevationProfile.end(), 0.0);
          std::fill(profile.ProfileModelOutput.begin(), profile.ProfileModelOutput.end(), 0.0);
          const size_t samples = std::min(static_cast<size_t>(std::max(0, r.count)), r.elevation.size() - 4);
          const size_t used = samples + 4;
          std::copy_n(r.elevation.begin(), used, profile.ElevationProfile.begin());
          std::copy_n(r.landCover.begin() + 3, samples + 1, profile.ProfileLandCover.begin() + 3);
          if (r.modelCalled) std::copy_n(r.loss.begin(), used, profile.ProfileModelOutput.begin());
        };
        if (i == plan.N) leaveArrays();
        if (i % 10 == 0) {
          target.Show(canvas.TakeChangedRegion());
          if (!sink.Progress(i)) {
            leaveArrays();
            break;
          }
        }
        sink.WaitIfPaused();
        // Events may have run: the pixels are asked for again, so a picture
        // closed meanwhile is not written to and a copy taken of its image
        // keeps its pixels.
        canvas.Retarget(target.Pixels());
      }
      source.Stop();
    }
    if (anyModelCall) radiolink::LinkState().ModelRecord = lastRecord;

    // Finishing: the legend, the area and the centre's pattern.
    target.Show(canvas.TakeChangedRegion());
    sink.Pump();
    pictures::OverlayWindow* picture = target.Overlay();
    if (!sink.Stopped() && picture) {
      if (CoverageLegendPosition() > 0) {
        if (plan.networkModel) {
          const int16_t saved = SignalColorMode();
          SignalColorMode() = kNetworkModel;
          DrawLegend(*picture);
          SignalColorMode() = saved;
        } else if (rq.colorMode == kColorTable) {
          // The legend reads its kind from the program's colour scales (and
          // clears it once drawn).
          SignalColorMode() = kColorTable;
          DrawLegend(*picture);
        }
      }
      area = plan.azimuthStep * area * kPi / 180.0 * std::pow(plan.spacingM / 1000.0, 2);
      if (rq.drawPattern)
        network::DrawAntennaPatternOverlayAt(*picture, centreLongitude, centreLatitude, cs.AntennaFile,
                                             cs.AntennaAzimuth, rq.patternBackground, rq.largePattern);
      result.drawn = true;
    } else {
      area = 0;
    }
    finished = true;
  });
  const bool ok = finished && !sink.Stopped();
  if (!finished) area = 0;
  failure.EndJob(sink);
  result.ok = ok;
  result.areaKm2 = ok ? area : 0;
  if (!ok) result.rows.clear();
}

}  // namespace

bool CanRunPolarCoverage(const PolarRequest& request, const pictures::Picture& picture) {
  float cx = 0, cy = 0;
  return RequestIsRunnable(request) && !picture.image.isNull() && !picture.Closed() &&
         CentreOn(request, picture.Frame(), cx, cy);
}

PolarResult RunPolarCoverage(const PolarRequest& request, pictures::Picture& picture, core::JobSink& sink,
                             pictures::PictureSet& set) {
  if (!RequestIsRunnable(request) || picture.image.isNull()) return PolarResult{};
  OverlayPictureTarget<> target(picture, set);
  const geodesy::PictureFrame frame = PictureFrameOf(target.Painter());
  float cx = 0, cy = 0;
  if (!CentreOn(request, frame, cx, cy)) return PolarResult{};
  PolarResult result;
  RunPolar(request, frame, cx, cy, target, sink, result);
  target.Painter().Show();
  return result;
}

QString PolarCoverageLogText(const QString& centreUnitName, double areaKm2, const QString& caption) {
  return core::ResolveText(kPolarCentred) + centreUnitName.leftJustified(network::kUnitNameWidth, QChar(' '), true) +
         QStringLiteral("\r\n") + CoverageAreaText(areaKm2) + CoverageOnText() + caption;
}

}  // namespace studies
