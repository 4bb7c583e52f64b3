#include "studies/combinedcoverage.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <cmath>
#include <limits>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "pictures/overlaywindow.h"
#include "pictures/picturearea.h"
#include "pictures/pictureoverlay.h"
#include "pictures/pictureset.h"
#include "pictures/sigfile.h"
#include "pictures/surface.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "studies/combineddata.h"
#include "studies/coveragelog.h"
#include "studies/legend.h"
#include "studies/levels.h"
#include "network/netfrequency.h"
#include "studies/ports.h"
#include "studies/runfailure.h"
#include "studies/studystate.h"
#include "studies/studytarget.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace studies {

namespace {

constexpr int16_t kCoverageJobKind = 11;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kLightGreen = 0x00FF00, kLightYellow = 0x00FFFF, kLightRed = 0x0000FF;
constexpr int32_t kNoProfileOutline = 0x0000FF;  // red

// Stored texts.
const char kCombinedCartesian[] =
    "067E0648063406340020062A063106A906CC062806CC002006A906270631062A063206CC0646";  // combined cartesian coverage
const char kWith[] = "06280627";                                                 // with
const char kCombinedSuffix[] = "0020062A063106A906CC062806CC";                   // " combined"
const char kDataSuffix[] =
    "0020062A063106A906CC062806CC00280630062E06CC063106470020062F0627062F06470020062F063100200641062706CC06440029";  // " combined(saving data to a file)"
const char kDataFileName[] = "062F0627062F06470020067E064806340634";           // coverage data
const char kSaveData[] = "0630062E06CC063106470020062706370644062706390627062A0020067E064806340634";  // save coverage data
const char kWriteFailed[] = "062E063706270020062F06310020064606480634062A064600200641062706CC0644";  // error writing the file
const char kNoMemory[] =  // not enough memory for the grid
    "062D0627064106380647002006280631062706CC00200634062806A90647002006A90627064106CC0020064606CC0633062A";
const char kGridTooLarge[] =  // the grid is too large for the signal layer
    "0634062806A90647002006280631062706CC00200644062706CC06470020063306CC06AF0646062706440020062806CC06340020062706320020"
    "062D062F002006280632063106AF002006270633062A";
const char kRunError[] =
    "062E063706270020062F063100200645062D06270633062806470020067E0648063406340020062A063106A906CC062806CC003A0020";  // error computing the combined coverage:

using Clock = std::chrono::steady_clock;

}  // namespace

int16_t PowerSumLevels(int16_t a, int16_t b) {
  const double sum = std::pow(10.0, -a / 200.0) + std::pow(10.0, -b / 200.0);
  const double r = -core::RoundHalfEvenReal(200.0 * std::log10(sum));
  // Two strong levels may add up past the range: the strongest value stands.
  if (!(r >= -32768.0)) return std::numeric_limits<int16_t>::min();
  if (r > 32767.0) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(r);
}

double CellCentre(int32_t i, int32_t c) { return c >= 2 ? i * c + c / 2.0 : static_cast<double>(i); }

namespace {

// The link of one cell. Without `bearings` the bearings and the elevation
// angle are left out where nothing reads them (a unit without a pattern):
// the profile's azimuth fields then hold -1, and the cell's value is the same.
int16_t CellLink(const CombinedPlan& plan, const CombinedUnitPlan& unit, int32_t i, int32_t j,
                 CombinedScratch& scratch, int32_t& lossValue, double& azimuth, bool bearings) {
  lossValue = 0;
  azimuth = -1;
  const double xc = CellCentre(i, plan.c), yc = CellCentre(j, plan.c);
  float lon = 0, lat = 0;
  if (geodesy::ConvertPixelToGeo(plan.frame, static_cast<float>(xc), static_cast<float>(yc), lon, lat) != -1)
    return pictures::kSignalNotComputed;
  if (plan.limitRange) {
    const double dLat = static_cast<double>(lat) - unit.latitude;
    // The longitude difference the short way round: on a map across 180 the
    // picture's longitudes run on past 180 while a unit's are held within it.
    const double dLon =
        std::remainder(static_cast<double>(lon) - unit.longitude, 360.0) * std::cos(unit.latitude * kPi / 180.0);
    const double d = 6367.0 * (kPi / 180.0) * std::sqrt(dLat * dLat + dLon * dLon);
    if (d > plan.maxRangeKm) return pictures::kSignalNotComputed;
  }
  // The mobile unit at the cell: its position as the unit record would hold it.
  double back = -1;
  if (bearings || unit.pattern)
    network::ComputeBearings(unit.latitude, unit.longitude, lat, lon, azimuth, back);
  terrain::ProfileStateRecord& p = scratch.profile;
  const int16_t n =
      terrain::BuildProfileBetweenInto(p, unit.longitude, unit.latitude, lon, lat, azimuth, back, &scratch.zeroFrom,
                                       &plan.sampling);
  if (n <= 0) return pictures::kSignalNoProfile;
  p.ElevationProfile[3] = unit.elevation;
  const double el = unit.pattern ? network::ComputeProfileElevationAngle(
                                       p.ElevationProfile.data(), p.ElevationProfile.size(),
                                       unit.record.AntennaHeightA, unit.record.AntennaHeightB,
                                       core::RoundHalfEven(p.ElevationProfile[1]), 0, plan.fixedElevationThreshold)
                                 : 0.0;
  scratch.record = unit.record;
  radiolink::ModelArrays arrays = plan.clutter;
  arrays.elevationProfile = p.ElevationProfile.data();
  arrays.pointLoss = p.ProfileModelOutput.data();
  arrays.landCover = p.ProfileLandCover.data();
  radiolink::ModelCallInputs inputs;
  inputs.endPointOnly = 1;
  inputs.fixedElevationThreshold = plan.fixedElevationThreshold;
  inputs.netExtraLossPercent = unit.netExtraLossPercent;
  inputs.allowedLossAB = unit.allowedLossAB;
  inputs.allowedLossBA = unit.allowedLossBA;
  inputs.showFailureMessage = false;  // told once, before the rows
  radiolink::CallPropagationModelOn(scratch.record, arrays, inputs, plan.entry);
  const double g = unit.pattern ? network::ComputeAntennaGainOf(*unit.pattern, scratch.rotation,
                                                                static_cast<float>(azimuth), static_cast<float>(el),
                                                                unit.antennaAzimuth, unit.antennaTilt)
                                : 0.0;
  const double loss = (scratch.record.PathLoss - g) * 10.0;
  lossValue = std::isfinite(loss) ? core::RoundHalfEven(std::clamp(loss, -1e9, 1e9)) : 1000000;
  // Values from 19000 up carry no level: a weaker cell keeps 18999.
  const int64_t v = static_cast<int64_t>(lossValue) - unit.fromValue;
  return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, pictures::kNoSignalValue - 1));
}

}  // namespace

int16_t ComputeCombinedCell(const CombinedPlan& plan, const CombinedUnitPlan& unit, int32_t i, int32_t j,
                            CombinedScratch& scratch, int32_t& lossValue, double& azimuth) {
  return CellLink(plan, unit, i, j, scratch, lossValue, azimuth, true);
}

int32_t ColorIndexOf(const CombinedPlan& plan, const CombinedUnitPlan& unit, int32_t v) {
  const int32_t n = plan.colorCount;
  double x;
  if (plan.thresholdUnit != kSUnit) {
    const int32_t span = unit.toValue - unit.fromValue;
    // Equal thresholds: at or above them the last colour in use, below entry 0.
    if (span == 0) return v <= 0 ? n - 1 : 0;
    x = std::floor(static_cast<double>(v) / span * (n - 2) + 1);
  } else {
    const float r = unit.base - (v + unit.fromValue) / 10.0f;
    const int16_t s = pictures::SUnitsForBand(r + unit.terms[3], r, plan.sBand);
    if (s == 0) return 0;
    if (plan.upperS == plan.lowerS) return s >= plan.lowerS ? n - 1 : 0;
    x = (s - plan.lowerS) / (plan.upperS - plan.lowerS) * (n - 2) + 1;
  }
  return core::RoundHalfEven(std::max(0.0, std::min<double>(n - 1, x)));
}

bool UnitCellColor(const CombinedPlan& plan, const CombinedUnitPlan& unit, int32_t v, int32_t p, int32_t& color) {
  const bool thresholdRule = (plan.options & StudyOptionBits::ThresholdRule) != 0;
  if (plan.options & StudyOptionBits::NetworkModelColors) {
    if (p <= unit.toValue) {
      color = kLightGreen;
      return (plan.linkStyleBytes[3] & 0x80) != 0;
    }
    if (p < unit.fromValue) {
      color = kLightYellow;
      return (plan.linkStyleBytes[2] & 0x80) != 0;
    }
    color = kLightRed;
    return (plan.linkStyleBytes[1] & 0x80) != 0;
  }
  if (plan.colorMode == kColorTable) {
    const int32_t x = ColorIndexOf(plan, unit, v);
    if (thresholdRule && unit.toValue - unit.fromValue >= v) return false;
    if ((plan.options & StudyOptionBits::Uniform) && x < 1) return false;
    color = plan.colorTable[static_cast<size_t>(x)];
    return true;
  }
  if (p > unit.fromValue || (thresholdRule && p <= unit.toValue)) return false;
  color = plan.combineColor;
  return true;
}

void ComputeCombinedRow(const CombinedPlan& plan, int32_t k, int32_t j, CombinedRow& out, CombinedScratch& scratch) {
  out.unitIndex = k;
  out.j = j;
  out.lastComputed = -1;
  out.modelled = out.refused = 0;
  const double yc = CellCentre(j, plan.c);
  out.skipped = plan.inSelection && (yc < plan.selTop || yc >= plan.selBottom);
  out.cells.assign(out.skipped ? 0 : static_cast<size_t>(plan.w) + 1, CombinedCell{});
  if (out.skipped) return;
  const CombinedUnitPlan& unit = plan.units[static_cast<size_t>(k)];
  for (int32_t i = 0; i <= plan.w; ++i) {
    CombinedCell& cell = out.cells[static_cast<size_t>(i)];
    if (plan.inSelection) {
      const double xc = CellCentre(i, plan.c);
      if (xc < plan.selLeft || xc >= plan.selRight) continue;
    }
    int32_t p = 0;
    double azimuth = -1;
    cell.value = CellLink(plan, unit, i, j, scratch, p, azimuth, false);
    if (cell.value == pictures::kSignalNotComputed) continue;
    out.lastComputed = i;
    if (cell.value == pictures::kSignalNoProfile) continue;
    ++out.modelled;
    if (radiolink::ModelRefusedCall(scratch.record, plan.entry)) ++out.refused;
    cell.paint = UnitCellColor(plan, unit, cell.value, p, cell.color);
  }
}

void CombineCell(int16_t& combined, int16_t& bestValue, int16_t& bestUnit, int16_t unit, int16_t v, float m,
                 bool powerSum) {
  const int32_t b = bestValue;
  if (v < b) {
    bestUnit = (b - v >= m) ? unit : int16_t{0};
    bestValue = v;
  } else if (bestUnit != 0 && v - b < m) {
    bestUnit = 0;
  }
  combined = powerSum ? PowerSumLevels(combined, v) : bestValue;
}

FinalCell FinalCellOf(const CombinedPlan& plan, const CombinedUnitPlan& last, int16_t v, int16_t bestUnit,
                      const std::vector<int32_t>& unitColors) {
  FinalCell f;
  if (v >= pictures::kSignalNotComputed) return f;
  if (v == pictures::kSignalNoProfile) {
    f.outline = true;
    f.color = kNoProfileOutline;
    return f;
  }
  if (v >= pictures::kNoSignalValue) return f;
  const bool thresholdRule = (plan.options & StudyOptionBits::ThresholdRule) != 0;
  const int32_t p = v + last.fromValue;
  if (plan.options & StudyOptionBits::BestUnit) {
    if (p > last.fromValue || bestUnit < 1 || (thresholdRule && p <= last.toValue)) {
      f.uncovered = true;
      return f;
    }
    const int32_t u = std::clamp<int32_t>(bestUnit, 0, static_cast<int32_t>(unitColors.size()) - 1);
    f.draw = true;
    f.color = unitColors[static_cast<size_t>(u)];
    return f;
  }
  if (plan.options & StudyOptionBits::NetworkModelColors) {
    f.draw = UnitCellColor(plan, last, v, p, f.color);
    f.uncovered = f.color == kLightRed;
    return f;
  }
  if (plan.colorMode == kColorTable) {
    const int32_t x = ColorIndexOf(plan, last, v);
    if (thresholdRule && last.toValue - last.fromValue >= v) return f;
    if (x < 1) f.uncovered = true;
    if ((plan.options & StudyOptionBits::Uniform) && x < 1) return f;
    f.draw = true;
    f.color = plan.colorTable[static_cast<size_t>(x)];
    return f;
  }
  if (p > last.fromValue || (thresholdRule && p <= last.toValue)) {
    f.uncovered = true;
    return f;
  }
  f.draw = true;
  f.color = plan.combineColor;
  return f;
}

void KeepLastCombinedCell(const CombinedRunResult& result) {
  if (!result.lastCell) return;
  terrain::ProfileState() = result.lastCell->profile;
  radiolink::LinkState().ModelRecord = result.lastCell->record;
  radiolink::LinkState().LinkAzimuthAB = result.lastCell->azimuth;
}

bool UnitOnElevationGrid(const network::UnitRecord& unit) {
  float x = 0, y = 0, e = 0;
  uint8_t c = 0;
  return terrain::ConvertGeoToGridCell(unit.Longitude, unit.Latitude, x, y, e, 1, c) == -1;
}

namespace {

// Cells the workers may hold computed ahead of the row the window thread
// takes (about 0.8 MB of rows).
constexpr int64_t kLookaheadCells = 1 << 16;

// Rows computed ahead: at least four a worker, and with short rows (large
// cells) as many as kLookaheadCells cells. A row of 200 cells is a few
// milliseconds of work; with only four such rows a worker, every worker
// waited whenever the window thread refreshed, pumped, saved a unit's
// picture or was not scheduled for a moment, which on a loaded machine was
// about a sixth of the workers' time.
int64_t CombinedLookahead(int threads, int64_t cellsPerRow) {
  const int64_t byCells = kLookaheadCells / std::max<int64_t>(1, cellsPerRow);
  return std::max<int64_t>(4 * static_cast<int64_t>(std::max(1, threads)), byCells);
}

// A row whose computation failed is left uncomputed: nothing drawn, the
// grids keep what they held.
void ClearRow(int64_t, CombinedRow& row) {
  row.lastComputed = -1;
  row.modelled = row.refused = 0;
  std::fill(row.cells.begin(), row.cells.end(), CombinedCell{});
}

// Unit taking part: a member of the net, selected, not the mobile unit, on
// the elevation grid.
bool TakesPart(const network::NetworkStateRecord& net, int16_t netIndex, int16_t mobile, int16_t u) {
  if (!net.IsUnit(u) || u == mobile || !net.IsMember(netIndex, u)) return false;
  if (static_cast<size_t>(u) >= net.StudyUnitFlags.size() || !(net.StudyUnitFlags[static_cast<size_t>(u)] & 1))
    return false;
  return UnitOnElevationGrid(net.Units[static_cast<size_t>(u)]);
}

template <class T>
T At(const std::vector<T>& v, int16_t u, T fallback) {
  return u >= 0 && static_cast<size_t>(u) < v.size() ? v[static_cast<size_t>(u)] : fallback;
}

}  // namespace

void WriteCombinedDataFile(const CombinedPlan& plan, const CombinedRequest& request, const pictures::SignalGrid& combined,
                           const pictures::SignalGrid& bestUnit, const QString& jobText, core::JobSink& sink) {
  network::NetworkStateRecord& net = network::NetworkState();
  const QString initial = net.StudyDataFileName.isEmpty() ? core::ResolveText(kDataFileName) + QStringLiteral(".txt")
                                                          : net.StudyDataFileName;
  const QString path = StudyPorts().PickTextFileToSave(initial, core::ResolveText(kSaveData));
  sink.Pump();
  if (path.isEmpty() || plan.units.empty()) return;
  sink.Begin(kCoverageJobKind);
  sink.SetMaximum(static_cast<float>(plan.h));
  sink.Status(jobText + core::ResolveText(kDataSuffix));

  CombinedDataInput in;
  const CombinedUnitPlan& last = plan.units.back();
  in.rangeDb = std::abs(last.toValue - last.fromValue) / 10.0;
  in.lowerDbm = last.terms[0] + last.terms[1] - last.terms[2] - last.fromValue / 10.0;
  for (int16_t u = 1; u <= net.UnitCount; ++u) {
    if (!net.IsMember(request.net, u)) continue;
    CombinedDataUnit d;
    if (u == request.mobileUnit)
      d.kind = CombinedDataUnit::Mobile;
    else if (static_cast<size_t>(u) < net.StudyUnitFlags.size() && (net.StudyUnitFlags[static_cast<size_t>(u)] & 1))
      d.kind = CombinedDataUnit::Fixed;
    else if (request.options & StudyOptionBits::SaveUnselected)
      d.kind = CombinedDataUnit::NotSelected;
    else
      continue;
    const network::UnitRecord& r = net.Units[static_cast<size_t>(u)];
    d.number = u;
    d.name = r.Name;
    d.latitude = r.Latitude;
    d.longitude = r.Longitude;
    d.elevation = r.Elevation;
    in.units.push_back(d);
  }
  in.combined = &combined;
  in.bestUnit = &bestUnit;
  in.c = plan.c;
  in.frame = plan.frame;
  in.inSelection = plan.inSelection;
  in.selLeft = plan.selLeft, in.selTop = plan.selTop, in.selRight = plan.selRight, in.selBottom = plan.selBottom;
  QByteArray bytes = CombinedDataHead(in);
  // About 31 bytes a cell: the text grows once instead of copying itself.
  bytes.reserve(bytes.size() + static_cast<qsizetype>(32 * (static_cast<int64_t>(plan.w) + 1) * (plan.h + 1)));
  auto lastTick = Clock::now();
  for (int32_t j = 0; j <= plan.h; ++j) {
    if (!AppendCombinedDataRow(in, j, bytes)) continue;
    if (Clock::now() - lastTick >= std::chrono::milliseconds(100) || j == plan.h) {
      lastTick = Clock::now();
      if (!sink.ShowProgress(static_cast<float>(j))) return;
    }
  }
  // A few hundred megabytes for a large study: written in pieces with the
  // window answering between them, the bar staying at its end; a stop
  // leaves no file.
  QString error;
  const bool written = core::WriteFileAtomically(
      path, bytes, [&sink, &plan] { return sink.ShowProgress(static_cast<float>(plan.h)); }, &error);
  if (!written && !sink.Stopped())
    sink.Message(core::ResolveText(kWriteFailed) + QStringLiteral("\r\n") + error, core::vbExclamation);
}

namespace {

// Where a run draws (see `OverlayStudyTarget`), and committing its drawing
// when the picture has no committed image yet.
class CombinedTarget : public OverlayStudyTarget {
 public:
  virtual void CommitIfNone() = 0;
};

// A picture of the set.
class CombinedPictureTarget : public OverlayPictureTarget<CombinedTarget> {
 public:
  using OverlayPictureTarget<CombinedTarget>::OverlayPictureTarget;
  void CommitIfNone() override {
    if (!picture_.dib) picture_.Commit();
  }
};


// Cell grid, selection and the units taking part, from the request and the
// picture's frame; false when a precondition fails (no job then).
bool PlanGrid(const CombinedRequest& request, const geodesy::PictureFrame& frame, CombinedPlan& plan,
              std::vector<int16_t>& units) {
  const network::NetworkStateRecord& net = network::NetworkState();
  const int16_t netIndex = request.net, mobile = request.mobileUnit;
  if (!net.IsUnit(mobile) || !net.IsNet(netIndex) || !net.IsMember(netIndex, mobile)) return false;
  if (!network::IsUsableNetFrequency(netIndex)) return false;
  plan.c = std::clamp<int32_t>(request.cellSize, 1, 50);
  plan.frame = frame;
  plan.w = core::RoundHalfEven(static_cast<double>(frame.width) / plan.c) - 1;
  plan.h = core::RoundHalfEven(static_cast<double>(frame.height) / plan.c) - 1;
  // A picture under one cell gives no grid.
  if (plan.w < 0 || plan.h < 0) return false;
  const int16_t lastUnit =
      static_cast<int16_t>(std::min<size_t>(static_cast<size_t>(std::max<int16_t>(0, net.UnitCount)),
                                            net.StudyUnitFlags.empty() ? 0 : net.StudyUnitFlags.size() - 1));
  units.clear();
  for (int16_t u = 1; u <= lastUnit; ++u)
    if (TakesPart(net, netIndex, mobile, u)) units.push_back(u);
  plan.studyUnitFlags = net.StudyUnitFlags;
  if (request.inSelection) {
    const SelectionBox& s = request.selection;
    plan.inSelection = true;
    plan.selLeft = s.Left;
    plan.selTop = s.Top;
    plan.selRight = static_cast<double>(s.Left) + s.Width;
    plan.selBottom = static_cast<double>(s.Top) + s.Height;
  }
  return true;
}

// The run from the job's start to its end, into a fresh `result`.
void RunCombined(const CombinedRequest& request, CombinedPlan& plan, const std::vector<int16_t>& units,
                 CombinedTarget& target, core::JobSink& sink, const CombinedHooks& hooks, CombinedRunResult& result) {
  result = CombinedRunResult{};
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t netIndex = request.net, mobile = request.mobileUnit;
  sink.Begin(kCoverageJobKind);
  sink.SetMaximum(static_cast<float>(units.size()));
  const QString jobText = core::JobStatusText(kCoverageJobKind);
  if (hooks.afterBegin && !hooks.afterBegin()) {
    sink.End();
    return;
  }

  const size_t cells = (static_cast<size_t>(plan.w) + 1) * (static_cast<size_t>(plan.h) + 1);
  pictures::SignalGrid combinedGrid, bestValueGrid, bestUnitGrid, unitGrid;
  double area = 0;
  bool finished = false;
  // The last cell computed, recomputed at the end into the program-wide
  // profile and record (as one thread leaves them).
  int32_t lastK = -1, lastI = -1, lastJ = -1;
  // A run-time error, or grids that cannot be had, is told and ends the job
  // as a stop would; the status line then says that the run failed and why
  // (the end of a stopped job says "stopped by user.").
  StudyRunFailure failure(kRunError);
  failure.Guard("combined coverage", sink, [&] {
    // The layer's header counts a side's upper bound in 16 bits: a wider
    // grid (a picture read from a file may have 65535 pixels a side) would
    // be handed to the picture with a header that describes no cell.
    if (plan.w > pictures::kMaxSigUpperBound || plan.h > pictures::kMaxSigUpperBound) {
      const int64_t most = int64_t(pictures::kMaxSigUpperBound) + 1;
      failure.Fail(sink, core::ResolveText(kGridTooLarge) + QStringLiteral(": %1 x %2 > %3 x %3")
                                                                .arg(int64_t(plan.w) + 1)
                                                                .arg(int64_t(plan.h) + 1)
                                                                .arg(most));
      return;
    }
    if (!combinedGrid.Redim(plan.w, plan.h) || !bestValueGrid.Redim(plan.w, plan.h) ||
        !bestUnitGrid.Redim(plan.w, plan.h) || !unitGrid.Redim(plan.w, plan.h)) {
      failure.Fail(sink, core::ResolveText(kNoMemory));
      return;
    }
    std::fill(combinedGrid.Values().begin(), combinedGrid.Values().end(), pictures::kSignalNotComputed);
    std::fill(bestValueGrid.Values().begin(), bestValueGrid.Values().end(), pictures::kSignalNotComputed);
    const float m = request.minSI * 10.0f;  // grid units
    target.CommitIfNone();

    // Every unit's plan, before any row.
    plan.options = request.options;
    plan.limitRange = (request.options & StudyOptionBits::LimitRange) != 0;
    plan.maxRangeKm = request.maxRangeKm;
    plan.colorMode = request.colorMode;
    plan.thresholdUnit = request.thresholdUnit;
    // With S-units the thresholds are the S-unit ones.
    plan.lowerS = request.lower;
    plan.upperS = request.upper;
    plan.colorTable = request.colorTable;
    plan.colorCount = static_cast<int16_t>(std::clamp<int>(request.colorCount, 3, 12));
    plan.combineColor = request.combineColor;
    plan.linkStyleBytes = net.LinkStyleBytes;
    plan.fixedElevationThreshold = core::StartupState().FixedElevationThreshold;
    const terrain::LandCoverTableRecord& table = terrain::LandCoverTable();
    plan.clutter.clutterHeights = table.ClutterHeights.data();
    plan.clutter.clutterDensities = table.ClutterDensities.data();
    plan.sampling = terrain::ProfileSamplingNow();
    plan.entry = radiolink::ResolveModelEntry();
    if (!plan.entry && !units.empty()) sink.Message(radiolink::ModelFailureMessage(), core::vbExclamation);
    plan.patterns.reserve(units.size());
    for (int16_t u : units) {
      CombinedUnitPlan up;
      up.unit = u;
      const network::UnitRecord& r = net.Units[static_cast<size_t>(u)];
      up.longitude = r.Longitude;
      up.latitude = r.Latitude;
      // A unit taking part may lie up to half a cell beyond the map's edge
      // (its place rounds onto an edge node); its profiles start on the edge.
      terrain::MoveOntoMap(up.longitude, up.latitude);
      up.elevation = r.Elevation;
      const int16_t slot = network::LoadAntennaPattern(At(net.StudyAntennaFile, u, QString()).trimmed());
      if (slot > 0) {
        plan.patterns.push_back(network::AntennaCache().Patterns[static_cast<size_t>(slot)]);
        up.pattern = &plan.patterns.back();
      }
      up.antennaAzimuth = At(net.StudyAntennaAzimuth, u, 0.0f);
      up.antennaTilt = At(net.StudyAntennaElevation, u, 0.0f);
      int16_t a = u, b = mobile, n = netIndex;
      radiolink::SetupLinkModel(a, b, n);
      const radiolink::LinkStateRecord& link = radiolink::LinkState();
      up.record = link.ModelRecord;
      up.allowedLossAB = link.AllowedLossAB;
      up.allowedLossBA = link.AllowedLossBA;
      up.netExtraLossPercent = radiolink::NetExtraLossPercent(netIndex);
      const float f = static_cast<float>(link.ModelRecord.FrequencyMHz);
      float lower = request.lower, upper = request.upper;
      if (request.thresholdUnit == kMicrovolt) {
        lower = static_cast<float>(20.0 * std::log10(std::max(1e-12, static_cast<double>(lower))) - 107.0);
        upper = static_cast<float>(20.0 * std::log10(std::max(1e-12, static_cast<double>(upper))) - 107.0);
      }
      radiolink::GetEndLevelTerms(up.terms, u, mobile, netIndex, request.thresholdUnit, 1, request.linkDirection,
                                  lower, upper, f);
      up.base = up.terms[0] + up.terms[1] - up.terms[2] - up.terms[3];
      if (request.options & StudyOptionBits::NetworkModelColors) {
        up.terms[4] = static_cast<float>((net.LinkStyleBytes[1] & 127) - 50);
        up.terms[5] = static_cast<float>((net.LinkStyleBytes[2] & 127) - 50);
      }
      up.fromValue = core::RoundHalfEven((up.base - up.terms[4]) * 10.0);
      up.toValue = core::RoundHalfEven((up.base - up.terms[5]) * 10.0);
      pictures::SignalLayerHeader& hd = up.header;
      hd.DisplayKind = request.thresholdUnit;
      hd.BaseLevel = up.base;
      hd.FieldStrengthOffset =
          static_cast<float>(up.terms[3] + up.terms[2] - up.terms[1] + 77.21 + 20.0 * std::log10(std::max(1e-9f, f)));
      hd.FrequencyMHz = f;
      hd.LevelOffset = up.terms[3];
      hd.ValueOffset = static_cast<float>(up.fromValue);
      hd.w = static_cast<int16_t>(plan.w);
      hd.h = static_cast<int16_t>(plan.h);
      hd.pix = static_cast<int16_t>(plan.c);
      plan.units.push_back(up);
    }
    // The S-meter step is settled once, here, on the window thread.
    {
      const float f = plan.units.empty() ? 0.0f : plan.units.back().header.FrequencyMHz;
      pictures::ConvertLevelToSUnits(0, 0, f);
      const core::ProgramSettingsRecord& s = core::ProgramSettings();
      const bool highBand = f >= 30.0f;
      plan.sBand = pictures::SMeterBand{highBand ? s.SU3 : s.SU1, highBand ? s.SU4 : s.SU2};
    }
    std::vector<int32_t> unitColors(static_cast<size_t>(std::max<int16_t>(0, net.UnitCount)) + 1, 0);
    for (size_t u = 1; u < unitColors.size(); ++u) unitColors[u] = net.Units[u].BackColor;

    const RasterMode mode = (request.options & StudyOptionBits::Uniform) ? RasterMode::CopyPen : RasterMode::MaskPen;
    StudyCanvas canvas(target.Pixels());
    auto lastTick = Clock::now();
    auto due = [&] {
      const auto now = Clock::now();
      if (now - lastTick < std::chrono::milliseconds(100)) return false;
      lastTick = now;
      return true;
    };
    // Refresh, progress and pump; false when the user stopped.
    auto tick = [&](float progress) {
      target.Show(canvas.TakeChangedRegion());
      const bool on = sink.ShowProgress(progress);
      canvas.Retarget(target.Pixels());
      return on && !sink.Stopped();
    };
    auto restore = [&] {
      if (pictures::OverlayWindow* pic = target.Overlay()) pic->PicCls();
      canvas.Retarget(target.Pixels());
    };

    const int64_t rows = static_cast<int64_t>(plan.h) + 1;
    const int64_t items = rows * static_cast<int64_t>(plan.units.size());
    const int threads = core::ResolveStudyThreads(items);
    bool stopped = false;
    {
      core::OrderedPipeline<CombinedRow, CombinedScratch> pipeline(
          items, threads,
          [&plan, rows](CombinedScratch& s, int64_t item, CombinedRow& out) {
            ComputeCombinedRow(plan, static_cast<int32_t>(item / rows), static_cast<int32_t>(item % rows), out, s);
          },
          ClearRow, CombinedLookahead(threads, static_cast<int64_t>(plan.w) + 1));
      int32_t unitsDone = 0;
      for (int64_t item = 0; item < items && !stopped; ++item) {
        const int32_t k = static_cast<int32_t>(item / rows), j = static_cast<int32_t>(item % rows);
        const CombinedUnitPlan& unit = plan.units[static_cast<size_t>(k)];
        if (j == 0) {
          restore();
          QString name = net.Units[static_cast<size_t>(unit.unit)].Name;
          name = name.leftJustified(network::kUnitNameWidth, QChar(' '), true);
          sink.Status(jobText + QStringLiteral(" \u00A0") + core::ResolveText(kWith) + QStringLiteral(" ") + name);
          std::fill(unitGrid.Values().begin(), unitGrid.Values().end(), pictures::kSignalNotComputed);
          pictures::CurrentSignalHeader() = unit.header;
        }
        const CombinedRow& row = pipeline.Take(item);
        result.cellsModelled += row.modelled;
        result.cellsRefused += row.refused;
        if (!row.skipped) {
          const int32_t y0 = j * plan.c;
          for (int32_t i = 0; i <= plan.w; ++i) {
            const CombinedCell& cell = row.cells[static_cast<size_t>(i)];
            if (cell.value == pictures::kSignalNoProfile) {
              // Marks only a cell that no unit has given a value yet.
              int16_t& c = combinedGrid.At(i, j);
              if (c >= pictures::kSignalNoProfile) c = pictures::kSignalNoProfile;
            } else if (cell.value < pictures::kNoSignalValue) {
              unitGrid.At(i, j) = cell.value;
              CombineCell(combinedGrid.At(i, j), bestValueGrid.At(i, j), bestUnitGrid.At(i, j), unit.unit,
                          cell.value, m, (request.options & StudyOptionBits::PowerSum) != 0);
              if (cell.paint) canvas.FillBox(i * plan.c, y0, i * plan.c + plan.c, y0 + plan.c, cell.color, mode);
            }
            sink.WaitIfPaused();
          }
          if (row.lastComputed >= 0) lastK = k, lastI = row.lastComputed, lastJ = j;
          // The unit's last row ticks once, as the unit done below: a tick
          // here reached the unit's whole count first, and a stop taken at it
          // left a unit wholly computed and drawn uncounted.
          const float fraction = plan.h > 0 ? static_cast<float>(j) / plan.h : 1.0f;
          if (j < plan.h && due() &&
              !tick(std::max(static_cast<float>(plan.units.size()) / 50.0f, unitsDone + fraction)))
            stopped = true;
        }
        if (j == plan.h && !stopped) {
          ++unitsDone;
          result.unitsComputed = unitsDone;
          if (hooks.unitDone) {
            sink.Pump();
            target.Show(canvas.TakeChangedRegion());
            hooks.unitDone(unitsDone, unit, unitGrid);
            canvas.Retarget(target.Pixels());
          }
          if (!tick(static_cast<float>(unitsDone))) stopped = true;
        }
      }
      pipeline.Stop();
    }
    if (stopped) return;

    // The final pass.
    restore();
    sink.SetMaximum(static_cast<float>(plan.h));
    sink.Status(jobText + core::ResolveText(kCombinedSuffix));
    if (!sink.ShowProgress(0.0001f)) return;
    canvas.Retarget(target.Pixels());
    int64_t k = 0, computed = 0;
    if (!plan.units.empty()) {
      const CombinedUnitPlan& last = plan.units.back();
      for (int32_t j = 0; j <= plan.h && !stopped; ++j) {
        const int32_t y0 = j * plan.c;
        if (plan.inSelection && (y0 < plan.selTop || y0 >= plan.selBottom)) continue;
        for (int32_t i = 0; i <= plan.w; ++i) {
          const int32_t x0 = i * plan.c;
          if (plan.inSelection && (x0 < plan.selLeft || x0 >= plan.selRight)) continue;
          const int16_t v = combinedGrid.At(i, j);
          const FinalCell f = FinalCellOf(plan, last, v, bestUnitGrid.At(i, j), unitColors);
          if (v < pictures::kNoSignalValue) ++computed;
          if (f.uncovered) ++k;
          if (f.draw) canvas.FillBox(x0, y0, x0 + plan.c, y0 + plan.c, f.color, mode);
          if (f.outline) canvas.OutlineBox(x0, y0, x0 + plan.c, y0 + plan.c, f.color, mode);
          sink.WaitIfPaused();
        }
        if ((due() || j == plan.h) && !tick(static_cast<float>(j))) stopped = true;
      }
    }
    if (stopped) return;
    result.uncounted = k;
    // Only computed cells that meet the rule count as covered.
    area = static_cast<double>(computed - k) / static_cast<double>(cells) * pictures::ComputePictureAreaKm2(plan.frame);
    target.Show(canvas.TakeChangedRegion());
    if (!sink.ShowProgress(static_cast<float>(plan.h))) return;

    pictures::OverlayWindow* picture = target.Overlay();
    if (!sink.Stopped() && picture) {
      if (request.legendPosition > 0) {
        if (request.options & StudyOptionBits::NetworkModelColors) {
          const int16_t saved = SignalColorMode();
          SignalColorMode() = kNetworkModel;
          DrawLegend(*picture);
          SignalColorMode() = saved;
        } else if (!(request.options & StudyOptionBits::BestUnit) && request.colorMode == kColorTable) {
          net.CoverageSettings.ThresholdMode = request.thresholdUnit;
          SignalColorMode() = kColorTable;
          DrawLegend(*picture);
          SignalColorMode() = kColorTable;
        }
      }
      // Each at the place its cells were computed from, which a live fix
      // may have changed meanwhile; those of the units chosen at the start
      // (Shift and a click on a label changes the choice meanwhile).
      network::DrawNetAntennaPatterns(
          *picture, netIndex, mobile,
          [&plan](int16_t unit, float& lon, float& lat) {
            for (const CombinedUnitPlan& u : plan.units)
              if (u.unit == unit) {
                lon = u.longitude, lat = u.latitude;
                return true;
              }
            return false;
          },
          &plan.studyUnitFlags);
      sink.Pump();
      if (!plan.units.empty()) pictures::CurrentSignalHeader() = plan.units.back().header;
      if (hooks.finished) hooks.finished(plan, combinedGrid);
    }
    finished = true;
  });

  // End: the last cell computed again, as one thread leaves its profile,
  // record and bearing (the caller keeps them where the program does).
  if (lastK >= 0) {
    core::RunGuarded("combined coverage end", [&] {
      CombinedScratch s;
      int32_t p = 0;
      auto last = std::make_shared<CombinedLastCell>();
      const CombinedUnitPlan& unit = plan.units[static_cast<size_t>(lastK)];
      ComputeCombinedCell(plan, unit, lastI, lastJ, s, p, last->azimuth);
      last->profile = std::move(s.profile);
      last->record = s.record;
      result.lastCell = std::move(last);
    });
  }
  if (!finished) sink.Stop();
  const bool ok = finished && !sink.Stopped();
  if (!ok) area = 0;
  result.ok = ok;
  result.areaKm2 = area;
  result.header = pictures::CurrentSignalHeader();
  result.combined = std::move(combinedGrid);
  result.bestUnit = std::move(bestUnitGrid);
  if (hooks.beforeEnd) hooks.beforeEnd(plan, result);
  failure.EndJob(sink);
}

}  // namespace

CombinedRunResult RunCombinedCoverage(const CombinedRequest& request, pictures::Picture& picture,
                                      core::JobSink& sink, pictures::PictureSet& set, const CombinedHooks& hooks) {
  if (picture.image.isNull() || picture.Closed()) return CombinedRunResult{};
  CombinedPictureTarget target(picture, set);
  CombinedPlan plan;
  std::vector<int16_t> units;
  if (!PlanGrid(request, picture.Frame(), plan, units)) return CombinedRunResult{};
  CombinedRunResult result;
  RunCombined(request, plan, units, target, sink, hooks, result);
  target.Painter().Show();
  return result;
}

bool CombinedCoverageApplies(const CombinedRequest& request, const pictures::Picture& picture) {
  CombinedPlan plan;
  std::vector<int16_t> units;
  return !picture.image.isNull() && !picture.Closed() && PlanGrid(request, picture.Frame(), plan, units);
}

QString CombinedCoverageLogText(double areaKm2, const QString& caption) {
  return core::ResolveText(kCombinedCartesian) + QStringLiteral("\r\n") + CoverageAreaText(areaKm2) +
         CoverageOnText() + caption;
}

}  // namespace studies
