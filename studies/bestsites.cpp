/*
 * Rates the cells of a picture by the share of given points that a radio link reaches, and paints
 * the shares as colours. A request is checked, then turned into a cell grid and a list of points
 * with their link set-ups. Worker threads compute one row of cells for one point at a time,
 * reading a shared plan and writing to their own scratch. The calling thread takes the rows in
 * order, adds them to the counts and does the drawing. Percentages are painted only when the
 * search was not stopped, and the last computed link is then repeated to set the program-wide
 * state.
 */
#include "studies/bestsites.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/system.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureoverlay.h"
#include "pictures/pictureset.h"
#include "pictures/surface.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "studies/endpointloss.h"
#include "studies/framesfolder.h"
#include "studies/legend.h"
#include "network/netfrequency.h"
#include "studies/picturechecks.h"
#include "studies/ports.h"
#include "studies/runfailure.h"
#include "studies/studycanvas.h"
#include "studies/studystate.h"
#include "studies/studytarget.h"
#include "terrain/choicesettings.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace studies {

namespace {

constexpr int16_t kCoverageJobKind = 11;
const char kRunError[] =  // error choosing the best site:
    "062E063706270020062F0631002006270646062A062E06270628002006280647062A063106CC064600200633062706CC062A003A0020";

using Clock = std::chrono::steady_clock;

// Only the return value matters, -1 standing for a place on the grid; the converted coordinates
// are thrown away.
bool OnGrid(float longitude, float latitude) {
  float x = 0, y = 0, e = 0;
  uint8_t c = 0;
  return terrain::ConvertGeoToGridCell(longitude, latitude, x, y, e, 1, c) == -1;
}

}  // namespace

// A network source needs no point unit, because the net's members become the points. A waypoint
// file needs one to stand at its waypoints, and it must differ from the centre because the link is
// set up between the two.
bool CanRunBestSites(const BestSiteRequest& request) {
  const network::NetworkStateRecord& net = network::NetworkState();
  if (!net.IsUnit(request.centre) || !net.IsNet(request.net) || !network::IsUsableNetFrequency(request.net)) return false;
  if (IsNetworkPointSource(request.pointSource)) return true;
  return net.IsUnit(request.pointUnit) && request.pointUnit != request.centre;
}

// Returns text only when every candidate lies off the grid; the first one on it ends the search
// with an empty list. An empty list also results from a net without candidates and from a file
// that could not be read, so it does not prove that a point is on the map.
QStringList BestSitePointsAllOffTheMap(const BestSiteRequest& request) {
  const network::NetworkStateRecord& net = network::NetworkState();
  QStringList off;
  if (IsNetworkPointSource(request.pointSource)) {
    // The members that would take part but for their place (as the run
    // chooses them).
    for (int16_t u = 1; u <= net.UnitCount; ++u) {
      if (!net.IsMember(request.net, u) || u == request.centre || !(net.Units[static_cast<size_t>(u)].Flags & 1))
        continue;
      const network::UnitRecord& r = net.Units[static_cast<size_t>(u)];
      if (OnGrid(r.Longitude, r.Latitude)) return {};
      off << r.Name.trimmed();
    }
    return off;
  }
  const WaypointRead read = ReadWaypointFile(request.pointSource);
  if (!read.ok()) return {};
  for (const Waypoint& w : read.points)
    if (OnGrid(w.Longitude, w.Latitude)) return {};
  if (!read.points.empty()) off << request.pointSource;
  return off;
}

// Every other ending means a waypoint file. The text is not trimmed, so a space after "net" makes
// it a file name too.
bool IsNetworkPointSource(const QString& pointSource) { return pointSource.right(3).toLower() == QLatin1String("net"); }

// Index 0 is below the scale, 1 the lower limit and 11 the upper limit. With limits 50 and 100, 3
// of 4 points give p = 75 and v = 25 / 50 * 10 + 1 = 6. The clamp keeps the index inside the table
// of twelve colours. k must not be 0; the caller paints only after at least one complete point.
int32_t BestSiteColorIndex(int32_t count, int32_t k, float minPercent, float maxPercent) {
  const double p = static_cast<double>(count) / k * 100.0;
  // Equal limits would divide by zero below, so the scale becomes a plain yes or no.
  if (maxPercent == minPercent) return p >= minPercent ? 11 : 0;
  const double v = (p - minPercent) / (static_cast<double>(maxPercent) - minPercent) * 10.0 + 1.0;
  return core::RoundHalfEven(std::clamp(v, 0.0, 11.0));
}

// Computes the link between the centre of cell (x, y) and one point, leaving profile and record in
// the scratch. False means that the pixel gave no place or the profile was empty. True says only
// that the model was called, so the answer itself has to be read from `reached`.
bool ComputeBestSiteLink(const BestSitePlan& plan, const BestSitePoint& point, int32_t x, int32_t y,
                         BestSiteScratch& scratch, bool& reached, double& azimuth) {
  reached = false;
  azimuth = -1;
  float lon = 0, lat = 0;
  if (geodesy::ConvertPixelToGeo(plan.frame, BestSiteCellCentre(x, plan.s), BestSiteCellCentre(y, plan.s), lon, lat) !=
      -1)
    return false;
  double back = -1;
  network::ComputeBearings(lat, lon, point.latitude, point.longitude, azimuth, back);
  terrain::ProfileStateRecord& p = scratch.profile;
  const int16_t n =
      terrain::BuildProfileBetweenInto(p, lon, lat, point.longitude, point.latitude, azimuth, back, &scratch.zeroFrom);
  if (n <= 0) return false;
  // Element 1 locates the height at the point's end of the profile: with 100 there, slot 103 is
  // replaced. The height at the cell's end stays as the terrain gave it.
  if (point.replaceEnd) p.ElevationProfile[static_cast<size_t>(core::RoundHalfEven(p.ElevationProfile[1])) + 3] =
      point.endElevation;
  // The model call leaves its path loss in the record, so it works on a copy; the plan's record
  // serves all cells of this point, on several threads.
  scratch.record = point.record;
  EndPointLink link;
  link.clutter = plan.clutter;
  link.fixedElevationThreshold = plan.fixedElevationThreshold;
  link.netExtraLossPercent = point.netExtraLossPercent;
  link.allowedLossAB = point.allowedLossAB;
  link.allowedLossBA = point.allowedLossBA;
  link.entry = plan.entry;
  CallEndPointModel(scratch.record, p, link);
  // The comparison is strict: with a base of 150, a loss of 149.5 is reached and a loss of 150 is
  // not.
  reached = point.base - scratch.record.PathLoss > 0;
  return true;
}

// Runs on the worker threads, so it may only read the plan and write to its own row and scratch.
// The row is set anew before any cell is computed, so nothing from an earlier use carries over.
void ComputeBestSiteRow(const BestSitePlan& plan, int32_t k, int32_t y, BestSiteRow& out, BestSiteScratch& scratch) {
  out.lastComputed = -1;
  out.refused = 0;
  const float yc = BestSiteCellCentre(y, plan.s);
  // The cell's centre decides, with the top edge inside and the bottom edge outside. The final
  // painting repeats this test, and the two must agree, or cells that were never computed would be
  // painted as reached by no point.
  out.skipped = plan.inSelection && (yc < plan.selTop || yc >= plan.selBottom);
  // A skipped row has no flags at all, so a reader must check `skipped` before indexing. Other
  // rows start with zeros, which is what cells outside the selection or without a link keep.
  out.reached.assign(out.skipped ? 0 : static_cast<size_t>(plan.nx) + 1, 0);
  if (out.skipped) return;
  const BestSitePoint& point = plan.points[static_cast<size_t>(k)];
  for (int32_t x = 0; x <= plan.nx; ++x) {
    if (plan.inSelection) {
      const float xc = BestSiteCellCentre(x, plan.s);
      if (xc < plan.selLeft || xc >= plan.selRight) continue;
    }
    bool reached = false;
    double azimuth = -1;
    if (!ComputeBestSiteLink(plan, point, x, y, scratch, reached, azimuth)) continue;
    // Stays -1 when no cell of the row had a link; otherwise it ends as the rightmost cell that
    // did.
    out.lastComputed = x;
    if (radiolink::ModelRefusedCall(scratch.record, plan.entry)) ++out.refused;
    out.reached[static_cast<size_t>(x)] = reached ? 1 : 0;
  }
}

// One result shared by all callers and created on the first call. RunBestSites returns its own
// result and does not store it here.
BestSiteRunResult& LastBestSiteRun() {
  static BestSiteRunResult result;
  return result;
}

namespace {

// Zeroes the flags without changing their number, so a cleared row adds nothing to the counts or
// to the refused links and is not taken as the last computed one.
void ClearRow(int64_t, BestSiteRow& row) {
  row.lastComputed = -1;
  row.refused = 0;
  std::fill(row.reached.begin(), row.reached.end(), 0);
}

// The link set-up of the pair: the record, the allowed losses, the base level.
void SetUpPoint(BestSitePoint& point, int16_t centre, int16_t unit, int16_t netIndex, uint8_t direction) {
  int16_t a = centre, b = unit, n = netIndex;
  // The set-up leaves its results in the program-wide link state, so they are copied out here
  // before the next point's set-up replaces them.
  radiolink::SetupLinkModel(a, b, n);
  const radiolink::LinkStateRecord& link = radiolink::LinkState();
  point.record = link.ModelRecord;
  point.allowedLossAB = link.AllowedLossAB;
  point.allowedLossBA = link.AllowedLossBA;
  point.netExtraLossPercent = radiolink::NetExtraLossPercent(netIndex);
  // A is the centre and B the other unit. Any direction but 0 and 1 takes the smaller loss, so the
  // link must hold both ways: 150 and 144 give 144.
  point.base = direction == 0   ? link.NominalAllowedLossAB
               : direction == 1 ? link.NominalAllowedLossBA
                                : std::min(link.NominalAllowedLossAB, link.NominalAllowedLossBA);
}

}  // namespace

namespace {

// Where a run draws (see `OverlayStudyTarget`), clearing what was drawn over
// the committed image, and showing one address unit.
class BestSiteTarget : public OverlayStudyTarget {
 public:
  // Called before each point's first row and again before the percentages are painted, so a unit
  // shown for one point does not stay for the next.
  virtual void ClearOverlays() = 0;
  virtual void DrawUnit(int16_t unit) = 0;
};

// A picture of the set.
class BestSitePictureTarget : public OverlayPictureTarget<BestSiteTarget> {
 public:
  using OverlayPictureTarget<BestSiteTarget>::OverlayPictureTarget;
  void ClearOverlays() override {
    // A closed picture is passed over, here and in DrawUnit, so its overlay is not drawn on.
    if (!picture_.Closed()) overlay_.PicCls();
  }
  void DrawUnit(int16_t unit) override {
    if (!picture_.Closed()) network::DrawUnitsOn({&overlay_}, network::NetworkState(), unit, network::kDrawUnitsPaint);
  }
};

// What the caller adds to a run, while the job is on.
struct BestSiteHooks {
  // With SavePictures, a point's picture is complete: its number (from 1).
  std::function<void(int32_t number)> pointDone;
};

// The request's own checks and the waypoint file, before any job: false
// when a unit or the net is missing, or the file was refused (a message
// names it).
bool CheckRequest(const BestSiteRequest& request, core::JobSink& sink, WaypointRead& waypoints) {
  // A missing unit or net is refused without a message; only a bad waypoint file is reported. In
  // network mode `waypoints` stays as the caller made it.
  if (!CanRunBestSites(request)) return false;
  if (IsNetworkPointSource(request.pointSource)) return true;
  // The file is read and checked before anything is shown.
  waypoints = ReadWaypointFile(request.pointSource);
  if (!waypoints.ok()) {
    sink.Message(WaypointReadMessage(waypoints, request.pointSource), core::vbExclamation);
    return false;
  }
  return true;
}

// The cell grid over the picture (its frame and size) and the selection,
// from the request.
void PlanGrid(const BestSiteRequest& request, const geodesy::PictureFrame& frame, BestSitePlan& plan) {
  // The lower limit also keeps the divisions below from dividing by zero.
  plan.s = std::clamp<int32_t>(request.cellSize, 1, 50);
  plan.frame = frame;
  // nx and ny are the last cell indices, not counts. A width of 410 with cells of 16 gives 25.6,
  // rounded to 26, so nx is 25 and the last cell starts at pixel 400 and reaches past the edge.
  plan.nx = core::RoundHalfEven(static_cast<double>(frame.width) / plan.s) - 1;
  plan.ny = core::RoundHalfEven(static_cast<double>(frame.height) / plan.s) - 1;
  plan.inSelection = request.inSelection;
  if (request.inSelection) {
    const SelectionBox& s = request.selection;
    plan.selLeft = s.Left;
    plan.selRight = s.Left + s.Width;
    plan.selTop = s.Top;
    plan.selBottom = s.Top + s.Height;
  }
}

// The run from the job's start to its end, into a fresh `result`.
void RunBestSiteSearch(const BestSiteRequest& request, const WaypointRead& waypoints, BestSitePlan& plan,
                       BestSiteTarget& target, core::JobSink& sink, const BestSiteHooks& hooks,
                       BestSiteRunResult& result) {
  result = BestSiteRunResult{};
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t centre = request.centre, netIndex = request.net;
  const bool networkMode = IsNetworkPointSource(request.pointSource);
  // File heights count only when asked for and present in the file; otherwise the profile keeps
  // the terrain height at the waypoint.
  const bool useFileHeights = !networkMode && request.useFileHeights && waypoints.heights;
  const int16_t savedRxUnit = net.StudyRxUnit;
  sink.Begin(kCoverageJobKind);
  sink.SetMaximum(100);
  sink.ShowProgress(1);

  // Set only at the very end of the guarded work, so a stop or a failure on the way leaves it
  // false.
  bool finished = false;
  int32_t lastPoint = -1, lastX = -1, lastY = -1;
  StudyRunFailure failure(kRunError);
  // A return inside this block leaves only the block; the steps after it, which restore state and
  // end the job, still run.
  failure.Guard("best-site search", sink, [&] {
    // Every point's set-up, in order; those off the grid take no part.
    if (!networkMode) {
      // All waypoints use the same pair of units, so one set-up is made and copied. Members of a
      // net each need their own, further down.
      BestSitePoint shared;
      SetUpPoint(shared, centre, request.pointUnit, netIndex, request.direction);
      for (const Waypoint& w : waypoints.points) {
        if (!OnGrid(w.Longitude, w.Latitude)) continue;
        BestSitePoint p = shared;
        p.unit = request.pointUnit;
        p.longitude = w.Longitude;
        p.latitude = w.Latitude;
        // A point up to half a cell beyond the map's edge rounds onto an
        // edge node and takes part; its profiles end on the edge.
        terrain::MoveOntoMap(p.longitude, p.latitude);
        p.replaceEnd = useFileHeights;
        p.endElevation = w.Height;
        plan.points.push_back(p);
      }
    } else {
      for (int16_t u = 1; u <= net.UnitCount; ++u) {
        // The same choice as in BestSitePointsAllOffTheMap; if one changes, the other must too, or
        // the names listed there no longer match the members used here.
        if (!net.IsMember(netIndex, u) || u == centre || !(net.Units[static_cast<size_t>(u)].Flags & 1)) continue;
        const network::UnitRecord& r = net.Units[static_cast<size_t>(u)];
        if (!OnGrid(r.Longitude, r.Latitude)) continue;
        BestSitePoint p;
        SetUpPoint(p, centre, u, netIndex, request.direction);
        p.unit = u;
        p.longitude = r.Longitude;
        p.latitude = r.Latitude;
        terrain::MoveOntoMap(p.longitude, p.latitude);
        // A member's end of the profile takes the elevation stored with the unit, whatever
        // useFileHeights says.
        p.replaceEnd = true;
        p.endElevation = r.Elevation;
        plan.points.push_back(p);
      }
    }
    plan.fixedElevationThreshold = core::StartupState().FixedElevationThreshold;
    const terrain::LandCoverTableRecord& table = terrain::LandCoverTable();
    plan.clutter.clutterHeights = table.ClutterHeights.data();
    plan.clutter.clutterDensities = table.ClutterDensities.data();
    // Resolved once and kept in the plan, so all links of the run use the same entry.
    plan.entry = radiolink::ResolveModelEntry();
    if (!plan.entry && !plan.points.empty()) sink.Message(radiolink::ModelFailureMessage(), core::vbExclamation);

    // A picture narrower than half a cell gives nx = -1, which becomes 0 columns and so no work.
    const int32_t columns = std::max(0, plan.nx + 1), rows = std::max(0, plan.ny + 1);
    result.nx = plan.nx;
    result.ny = plan.ny;
    // The cells lie row by row: with 25 columns, cell x = 3, y = 2 is element 53.
    result.counts.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    StudyCanvas canvas(target.Pixels());
    auto lastRefresh = Clock::now();
    auto refresh = [&](bool now) {
      // A call that comes too early returns before taking the changed region, so the change is
      // left for a later refresh.
      if (!now && Clock::now() - lastRefresh < std::chrono::milliseconds(100)) return;
      lastRefresh = Clock::now();
      target.Show(canvas.TakeChangedRegion());
    };
    const int64_t pointCount = static_cast<int64_t>(plan.points.size());
    // An item is one row for one point. With 20 rows, item 47 is point 2, row 7, both counted from
    // 0. Without rows there are no items, so the divisions by `rows` are never reached.
    const int64_t items = rows > 0 && columns > 0 ? pointCount * rows : 0;
    bool stopped = false;
    {
      // The workers may run a whole point ahead (a row is one byte a cell):
      // while the window thread clears the overlays, shows the next point or
      // saves a point's picture, they go on with the next point's rows.
      const int threads = core::ResolveStudyThreads(items);
      // The workers read the plan by reference, so it must not change until the pipeline has
      // stopped.
      core::OrderedPipeline<BestSiteRow, BestSiteScratch> pipeline(
          items, threads,
          [&plan, rows](BestSiteScratch& s, int64_t item, BestSiteRow& out) {
            ComputeBestSiteRow(plan, static_cast<int32_t>(item / rows), static_cast<int32_t>(item % rows), out, s);
          },
          ClearRow, static_cast<int64_t>(rows) + 4 * static_cast<int64_t>(threads));
      for (int64_t item = 0; item < items && !stopped; ++item) {
        const int32_t k = static_cast<int32_t>(item / rows), y = static_cast<int32_t>(item % rows);
        const BestSitePoint& point = plan.points[static_cast<size_t>(k)];
        // The first row of a point opens it. With 3 points the progress goes 33, 66, 100; the
        // first of 300 would give 0 and is raised to 1.
        if (y == 0) {
          // The share of points begun, shown as it is (a count shows only every eighth).
          if (!sink.ShowProgress(static_cast<float>(std::max<int64_t>(1, (k + 1) * 100 / pointCount)))) {
            stopped = true;
            break;
          }
          target.ClearOverlays();
          // When pictures are saved, the unit is drawn after the point's last row instead, so that
          // it lies over the area colour.
          if (!request.savePictures && networkMode) target.DrawUnit(point.unit);
          // The pixels are fetched anew after the overlay was cleared or drawn on by others, as
          // they are again after the callback below.
          canvas.Retarget(target.Pixels());
        }
        // Rows are taken in item order whichever thread finishes first, so the drawing and the
        // last computed cell do not depend on thread timing.
        const BestSiteRow& row = pipeline.Take(item);
        result.linksRefused += row.refused;
        if (!row.skipped) {
          for (int32_t x = 0; x <= plan.nx; ++x) {
            if (row.reached[static_cast<size_t>(x)]) {
              ++result.counts[static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x)];
              if (request.savePictures)
                canvas.FillBox(x * plan.s, y * plan.s, x * plan.s + plan.s, y * plan.s + plan.s, request.areaColor,
                               RasterMode::MaskPen);
            }
            sink.WaitIfPaused();
          }
          if (row.lastComputed >= 0) lastPoint = k, lastX = row.lastComputed, lastY = y;
        }
        refresh(false);
        sink.Pump();
        if (sink.Stopped()) {
          stopped = true;
          break;
        }
        if (y == rows - 1) {
          // Counts complete points only. It is the divisor of the percentages, and also the number
          // handed to the callback, starting from 1.
          ++result.k;
          if (request.savePictures) {
            if (networkMode) target.DrawUnit(point.unit);
            sink.Pump();
            // Forced past the time limit, so the callback does not find a picture with its last
            // rows still to be shown.
            refresh(true);
            if (hooks.pointDone) hooks.pointDone(result.k);
            canvas.Retarget(target.Pixels());
          }
        }
      }
      pipeline.Stop();
    }
    // A stopped run leaves here, before the overlays are cleared: what it has drawn stays and no
    // percentages are painted.
    if (stopped || sink.Stopped()) return;
    target.ClearOverlays();

    // The result: every cell by the share of points reached.
    if (result.k >= 1) {
      const std::array<int32_t, 12> colors = SignalColorTable();
      canvas.Retarget(target.Pixels());
      for (int32_t y = 0; y < rows && !stopped; ++y) {
        const float yc = BestSiteCellCentre(y, plan.s);
        if (plan.inSelection && (yc < plan.selTop || yc >= plan.selBottom)) continue;
        for (int32_t x = 0; x < columns; ++x) {
          const float xc = BestSiteCellCentre(x, plan.s);
          if (plan.inSelection && (xc < plan.selLeft || xc >= plan.selRight)) continue;
          const int32_t count = result.counts[static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x)];
          const int32_t index = BestSiteColorIndex(count, result.k, request.minPercent, request.maxPercent);
          canvas.FillBox(x * plan.s, y * plan.s, x * plan.s + plan.s, y * plan.s + plan.s,
                         colors[static_cast<size_t>(index)], RasterMode::MaskPen);
          sink.WaitIfPaused();
        }
        refresh(false);
        sink.Pump();
        if (sink.Stopped()) stopped = true;
      }
      refresh(true);
    }
    if (stopped) return;
    pictures::OverlayWindow* picture = target.Overlay();
    if (picture && CoverageLegendPosition() > 0) {
      // The mode and the legend values are program-wide and are stored first, because DrawLegend
      // is handed only the picture. Limits of 60 and 100 give 60, 64 and so on up to 100.
      SignalColorMode() = kPercentScale;
      std::array<float, 11>& values = SignalLegendValues();
      for (int i = 0; i <= 10; ++i)
        values[static_cast<size_t>(i)] = (request.maxPercent - request.minPercent) * i / 10.0f + request.minPercent;
      DrawLegend(*picture);
    }
    finished = true;
  });

  // The program-wide profile and record as the last computed cell left them.
  if (lastPoint >= 0) {
    // The workers kept their profiles and records in scratch, so this one link is computed again.
    // It has its own guard, so that a failure here does not keep the lines below from restoring
    // the unit and ending the job.
    core::RunGuarded("best-site search end", [&] {
      BestSiteScratch s;
      bool reached = false;
      double azimuth = -1;
      ComputeBestSiteLink(plan, plan.points[static_cast<size_t>(lastPoint)], lastX, lastY, s, reached, azimuth);
      terrain::ProfileState() = s.profile;
      radiolink::LinkState().ModelRecord = s.record;
      radiolink::LinkState().LinkAzimuthAB = azimuth;
    });
  }
  net.StudyRxUnit = savedRxUnit;
  // A stop asked for after the last check inside the block also makes the run count as not
  // completed.
  result.ok = finished && !sink.Stopped();
  failure.EndJob(sink);
}

}  // namespace

// Returns an untouched result when the picture is empty or closed or the request is refused. These
// checks come before the target is built, so a refused request does not reach the picture.
BestSiteRunResult RunBestSites(const BestSiteRequest& request, pictures::Picture& picture, core::JobSink& sink,
                               pictures::PictureSet& set, const BestSitePointPicture& pointPicture) {
  BestSiteRunResult result;
  if (picture.image.isNull() || picture.Closed()) return result;
  WaypointRead waypoints;
  if (!CheckRequest(request, sink, waypoints)) return result;
  BestSitePictureTarget target(picture, set);
  BestSitePlan plan;
  PlanGrid(request, picture.Frame(), plan);
  BestSiteHooks hooks;
  // The callback holds references to this call's arguments, so it must not outlive the call.
  // Without a `pointPicture` the hook stays empty, which the search tests before calling it.
  if (pointPicture) hooks.pointDone = [&](int32_t number) { pointPicture(number, picture); };
  RunBestSiteSearch(request, waypoints, plan, target, sink, hooks, result);
  // Reached after a stopped or failed search as well as a complete one.
  target.Painter().Show();
  return result;
}

}  // namespace studies
