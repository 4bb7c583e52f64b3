/*
 * Paints an interference study over a map picture and returns the cell classes and levels behind
 * it. A run first copies all it needs into one plan: the transmitters, the cell grid, the link
 * budgets and the thresholds. Worker threads then read that plan to compute whole rows, two links
 * to a cell, and the calling thread takes the rows in order, stores them and fills the boxes. The
 * plan must therefore be complete before the row pipeline starts and stay unchanged until it
 * stops. At the end the last computed cell is worked out again to leave the program-wide profile,
 * record and bearing behind.
 */
#include "studies/interference.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "core/texts.h"
#include "geodesy/geodesystate.h"
#include "network/antenna.h"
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
#include "network/netfrequency.h"
#include "studies/picturechecks.h"
#include "studies/ports.h"
#include "studies/runfailure.h"
#include "studies/studycanvas.h"
#include "studies/studystate.h"
#include "studies/studytarget.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace studies {

namespace {

constexpr int16_t kCoverageJobKind = 11;
const char kRunError[] =  // error computing the interference coverage:
    "062E063706270020062F063100200645062D06270633062806470020067E0648063406340020062A062F0627062E0644003A0020";
constexpr double kDegToRad = 0.017453292519943278;
// The WGS 84 ellipsoid, while no coordinate system has been selected.
constexpr double kWgs84A = 6378137.0, kWgs84B = 6356752.314245;

using Clock = std::chrono::steady_clock;

// Gives the fallback for a negative index or one past the end, so a per-unit list shorter than the
// unit table reads as unset instead of out of bounds.
template <class T>
T At(const std::vector<T>& v, int16_t u, T fallback) {
  return u >= 0 && static_cast<size_t>(u) < v.size() ? v[static_cast<size_t>(u)] : fallback;
}

}  // namespace

bool CanRunInterferenceCoverage(const InterferenceRequest& request) {
  const network::NetworkStateRecord& net = network::NetworkState();
  const int16_t units[2] = {request.wanted, request.interferer};
  // These checks must come before the loop below, which uses the two transmitter numbers as
  // indexes into Units.
  if (!net.IsUnit(units[0]) || !net.IsUnit(units[1]) || !net.IsUnit(request.mobile) || !net.IsNet(request.net))
    return false;
  if (!network::IsUsableNetFrequency(request.net)) return false;
  for (int k = 0; k < 2; ++k) {
    const network::UnitRecord& r = net.Units[static_cast<size_t>(units[k])];
    float x = 0, y = 0, e = 0;
    uint8_t c = 0;
    // The conversion reports success as -1, so any other value means the transmitter is off the
    // grid. The coordinates it returns are not used; this is purely a test. The mobile's own place
    // is not tested, since the cells supply the receiver positions.
    if (terrain::ConvertGeoToGridCell(r.Longitude, r.Latitude, x, y, e, 1, c) != -1) return false;
  }
  return true;
}

// Both axes must be non-zero because they are divisors. At latitude 0 the sine term vanishes and
// the result is a; at 90 the cosine term all but vanishes and the result is b.
double EarthRadiusAt(double latitudeDeg, double a, double b) {
  const double phi = latitudeDeg * kDegToRad;
  const double x = std::cos(phi) / a, y = std::sin(phi) / b;
  return 1.0 / std::sqrt(x * x + y * y);
}

// With T = -90 and minSI = 10, levels of -80 and -95 differ by 15 and give a reached cell; -80 and
// -85 differ by 5 and give an interfered one, or in delay mode a choice made by the path
// difference.
InterferenceClass ClassifyInterferenceCell(const InterferencePlan& plan, const InterferenceLevels& c) {
  // A transmitter without a profile gives the cell no class.
  if (!c.has[0] || !c.has[1]) return kCellUnpainted;
  const float l1 = c.L[0], l2 = c.L[1];
  if (!plan.delayMode) {
    // Outside delay mode the wanted signal alone decides whether the cell is painted; a strong
    // interferer cannot lift it over the minimum.
    if (l1 < plan.T) return kCellUnpainted;
    return static_cast<float>(l1 - l2) >= plan.minSI ? kCellReached : kCellInterfered;
  }
  // In delay mode either transmitter may serve the cell, so it stays unpainted just when both are
  // below the minimum.
  if (l1 < plan.T && l2 < plan.T) return kCellUnpainted;
  // The absolute value lets either signal be the stronger. With a minSI of 0 or less this test
  // passes for any pair of numeric levels, and the delay is then never looked at.
  if (std::fabs(static_cast<float>(l1 - l2)) >= plan.minSI) return kCellReached;
  return std::fabs(c.D[0] - c.D[1]) > plan.maxD ? kCellInterfered : kCellDelayWindow;
}

// Builds the terrain profile, runs the propagation model on a private copy of the record, and adds
// the antenna gain towards the cell. On false, L and D are left as they were, but the scratch
// profile and the azimuth may already have changed.
bool ComputeInterferenceLink(const InterferencePlan& plan, int k, float lon, float lat, InterferenceScratch& scratch,
                             float& L, double& D, double& azimuth) {
  const InterferenceTransmitter& t = plan.tx[static_cast<size_t>(k)];
  double back = -1;
  azimuth = -1;
  network::ComputeBearings(t.latitude, t.longitude, lat, lon, azimuth, back);
  terrain::ProfileStateRecord& p = scratch.profile;
  const int16_t n = terrain::BuildProfileBetweenInto(p, t.longitude, t.latitude, lon, lat, azimuth, back,
                                                     &scratch.zeroFrom);
  if (n <= 0) return false;
  // Element 3 is the ground height at the transmitter's end and element n + 3 the one at the cell.
  // The unit's own stored elevation replaces the sampled one, and this has to happen before the
  // elevation angle and the model read the profile.
  p.ElevationProfile[3] = t.elevation;
  // A new copy for this link, because the model writes its results, such as PathLoss, into the
  // record. The plan's record stays untouched and can be shared by the workers.
  scratch.record = t.record;
  const double e = network::ComputeProfileElevationAngle(p.ElevationProfile.data(), p.ElevationProfile.size(),
                                                         t.record.AntennaHeightA, t.record.AntennaHeightB, n, 0,
                                                         plan.fixedElevationThreshold);
  EndPointLink link;
  link.clutter = plan.clutter;
  link.fixedElevationThreshold = plan.fixedElevationThreshold;
  link.netExtraLossPercent = t.netExtraLossPercent;
  link.allowedLossAB = t.allowedLossAB;
  link.allowedLossBA = t.allowedLossBA;
  link.entry = plan.entry;
  CallEndPointModel(scratch.record, p, link);
  const double g = t.pattern ? network::ComputeAntennaGainOf(*t.pattern, scratch.rotation, static_cast<float>(azimuth),
                                                             static_cast<float>(e), t.antennaAzimuth, t.antennaTilt)
                             : 0.0;
  // The level is what remains of the allowed loss: 150 dB allowed, 140 dB of path loss and a gain
  // of -3 dB give 7. Without a pattern the gain is 0.
  L = static_cast<float>(t.A - scratch.record.PathLoss + g);
  D = 0;
  if (plan.delayMode) {
    // A height at or above the altitude threshold is the antenna's altitude.
    const double hB = scratch.record.AntennaHeightB;
    const double rCell = network::IsAltitudeHeight(hB, plan.fixedElevationThreshold)
                             ? plan.R + hB
                             : plan.R + p.ElevationProfile[static_cast<size_t>(n) + 3] + hB;
    // Elements 1 and 2 multiplied give the ground length of the path; divided by the Earth radius
    // it is the angle at the Earth's centre. A path of 50 km with R = 6,371 km gives about 0.00785
    // rad.
    const double theta = p.ElevationProfile[1] * p.ElevationProfile[2] / plan.R;
    // The law of cosines gives the straight line between the two antennas in metres. The time
    // offset is already in metres too, so a transmitter delayed by 10 microseconds counts as about
    // 2,998 m farther away.
    D = std::sqrt(rCell * rCell + t.r * t.r - 2.0 * t.r * rCell * std::cos(theta)) + t.offset;
  }
  return true;
}

// Resets every field of the row before computing, so nothing from an earlier use of the same
// object survives.
void ComputeInterferenceRow(const InterferencePlan& plan, int32_t i, InterferenceRow& out,
                            InterferenceScratch& scratch) {
  out.lastComputed = -1;
  out.refused = 0;
  const float yc = static_cast<float>(i * plan.s + plan.s / 2.0);
  // A row belongs to the selection by its centre line, the top edge included and the bottom one
  // excluded. With 5-pixel cells and a top of 10, row 1 (centre 7.5) is out and row 2 (centre
  // 12.5) is in.
  out.skipped = plan.inSelection && (yc < plan.selTop || yc >= plan.selBottom);
  // A skipped row has empty vectors, so whoever takes it must test skipped before indexing a
  // column.
  const size_t n = out.skipped ? 0 : static_cast<size_t>(plan.nx);
  out.classes.assign(n, kCellNotComputed);
  out.levels.assign(n, InterferenceLevels{});
  if (out.skipped) return;
  for (int32_t j = 0; j < plan.nx; ++j) {
    const float xc = static_cast<float>(j * plan.s + plan.s / 2.0);
    if (plan.inSelection && (xc < plan.selLeft || xc >= plan.selRight)) continue;
    float lon = 0, lat = 0;
    // Here too -1 means success. A cell whose centre has no coordinates keeps the class
    // kCellNotComputed.
    if (geodesy::ConvertPixelToGeo(plan.frame, xc, yc, lon, lat) != -1) continue;
    InterferenceLevels& c = out.levels[static_cast<size_t>(j)];
    for (int k = 0; k < 2; ++k) {
      double azimuth = -1;
      c.has[k] = ComputeInterferenceLink(plan, k, lon, lat, scratch, c.L[k], c.D[k], azimuth);
      if (!c.has[k]) continue;
      out.lastComputed = j;
      // Must follow this link's computation directly, since the next link overwrites the scratch
      // record. A refused link is counted, but its level still takes part in the classification.
      if (radiolink::ModelRefusedCall(scratch.record, plan.entry)) ++out.refused;
    }
    out.classes[static_cast<size_t>(j)] = ClassifyInterferenceCell(plan, c);
  }
}

InterferenceRunResult& LastInterferenceRun() {
  static InterferenceRunResult result;
  return result;
}

namespace {

// Keeps the vector sizes and the skipped flag. A cleared row paints nothing and adds no refused
// links, as class 0 lies below kCellReached.
void ClearRow(int64_t, InterferenceRow& row) {
  row.lastComputed = -1;
  row.refused = 0;
  std::fill(row.classes.begin(), row.classes.end(), kCellNotComputed);
  std::fill(row.levels.begin(), row.levels.end(), InterferenceLevels{});
}

}  // namespace

namespace {

// The request's own checks and the transmitters' plans that need no picture:
// false (nothing changed) when a unit or the net is missing or a transmitter
// is off the elevation grid.
bool PlanTransmitters(const InterferenceRequest& request, InterferencePlan& plan) {
  if (!CanRunInterferenceCoverage(request)) return false;
  const network::NetworkStateRecord& net = network::NetworkState();
  const int16_t units[2] = {request.wanted, request.interferer};
  const geodesy::CoordinateSystemRecord& cs = geodesy::GeodesyState().CoordinateSystem;
  // Both axes must be positive, or both are replaced, so the radius never mixes two ellipsoids and
  // EarthRadiusAt never divides by zero.
  const bool haveEllipsoid = cs.SemiMajorAxis > 0 && cs.SemiMinorAxis > 0;
  plan.R = EarthRadiusAt(terrain::TerrainState().MapRecord.CentreLatitude, haveEllipsoid ? cs.SemiMajorAxis : kWgs84A,
                         haveEllipsoid ? cs.SemiMinorAxis : kWgs84B);
  plan.delayMode = request.maxDelay > 0;
  // The limit is kept as a distance to compare directly with the path lengths: 30 microseconds
  // become about 8,994 m.
  plan.maxD = kSpeedOfLight * request.maxDelay;
  plan.patterns.clear();
  // The transmitters keep pointers to elements of this vector. Without room for two, the second
  // push_back could move the first pattern and leave its pointer dangling. For the same reason a
  // copy of the plan would still point into the original.
  plan.patterns.reserve(2);
  for (int k = 0; k < 2; ++k) {
    InterferenceTransmitter& t = plan.tx[static_cast<size_t>(k)];
    const int16_t u = units[k];
    const network::UnitRecord& r = net.Units[static_cast<size_t>(u)];
    t.unit = u;
    t.longitude = r.Longitude;
    t.latitude = r.Latitude;
    // A transmitter may lie up to half a cell beyond the map's edge (its
    // place rounds onto an edge node); its profiles start on the edge.
    terrain::MoveOntoMap(t.longitude, t.latitude);
    t.elevation = r.Elevation;
    t.antennaAzimuth = At(net.StudyAntennaAzimuth, u, 0.0f);
    t.antennaTilt = At(net.StudyAntennaElevation, u, 0.0f);
    t.pattern = nullptr;
    const int16_t slot = network::LoadAntennaPattern(At(net.StudyAntennaFile, u, QString()).trimmed());
    // A slot of 0 or less leaves the pattern null, which the link computation treats as a gain of
    // 0.
    if (slot > 0) {
      plan.patterns.push_back(network::AntennaCache().Patterns[static_cast<size_t>(slot)]);
      t.pattern = &plan.patterns.back();
    }
    t.offset = kSpeedOfLight * (k == 0 ? request.timeOffset1 : request.timeOffset2);
  }
  return true;
}

// The cell grid over the picture (its frame and size) and the selection,
// from the request.
void PlanGrid(const InterferenceRequest& request, const geodesy::PictureFrame& frame, InterferencePlan& plan) {
  plan.s = std::clamp<int32_t>(request.cellSize, 1, 50);
  plan.frame = frame;
  // The count is rounded, not cut, so the last column may overhang the picture or leave a narrow
  // strip uncovered. With 10-pixel cells a width of 1005 gives 100 columns and 1015 gives 102,
  // halves going to the even number. A picture narrower than half a cell gives none.
  plan.nx = core::RoundHalfEven(static_cast<double>(frame.width) / plan.s);
  plan.ny = core::RoundHalfEven(static_cast<double>(frame.height) / plan.s);
  plan.inSelection = request.inSelection;
  if (request.inSelection) {
    const SelectionBox& s = request.selection;
    plan.selLeft = s.Left;
    plan.selRight = s.Left + s.Width;
    plan.selTop = s.Top;
    plan.selBottom = s.Top + s.Height;
  }
}

// The run from the job's start to its end, into a fresh `result`. `finished`
// runs when the drawing is complete, while the job is still on.
void RunInterference(const InterferenceRequest& request, InterferencePlan& plan, OverlayStudyTarget& target,
                     core::JobSink& sink, InterferenceRunResult& result) {
  result = InterferenceRunResult{};
  const network::NetworkStateRecord& net = network::NetworkState();
  const int16_t units[2] = {request.wanted, request.interferer};
  const int16_t mobile = request.mobile, netIndex = request.net;
  // Bit 2 of a unit's study flags asks for its antenna pattern to be drawn; a unit without an
  // entry counts as having no flags.
  const bool drawPattern[2] = {(At(net.StudyUnitFlags, units[0], int16_t{0}) & 2) != 0,
                               (At(net.StudyUnitFlags, units[1], int16_t{0}) & 2) != 0};
  sink.Begin(kCoverageJobKind);

  bool finished = false;
  // Declared outside the guarded body because the closing step needs them even when that body
  // returns early after a stop.
  int32_t lastRow = -1, lastColumn = -1;
  StudyRunFailure failure(kRunError);
  failure.Guard("interference coverage", sink, [&] {
    const RasterMode mode = (request.options & StudyOptionBits::Uniform) ? RasterMode::CopyPen : RasterMode::MaskPen;
    sink.Pump();
    // Each transmitter's link budget, antenna heights and distance from the
    // Earth's centre; the minimum signal on the level scale.
    plan.fixedElevationThreshold = core::StartupState().FixedElevationThreshold;
    for (int k = 0; k < 2; ++k) {
      InterferenceTransmitter& t = plan.tx[static_cast<size_t>(k)];
      int16_t a = units[k], b = mobile, n = netIndex;
      radiolink::SetupLinkModel(a, b, n);
      const radiolink::LinkStateRecord& link = radiolink::LinkState();
      // SetupLinkModel leaves its results in the shared link state, which the next pass
      // overwrites, so all that the transmitter needs is copied out here.
      t.record = link.ModelRecord;
      t.record.AntennaHeightA = network::GetUnitAntennaHeight(netIndex, units[k]);
      t.allowedLossAB = link.AllowedLossAB;
      t.allowedLossBA = link.AllowedLossBA;
      t.A = static_cast<float>(link.NominalAllowedLossAB);
      const double hA = link.ModelRecord.AntennaHeightA;
      // With ground at 500 m, a 30 m antenna lies at R + 530. A height that counts as an altitude
      // already includes the ground, which is then not added.
      t.r = network::IsAltitudeHeight(hA, plan.fixedElevationThreshold) ? plan.R + hA : t.elevation + plan.R + hA;
      t.netExtraLossPercent = radiolink::NetExtraLossPercent(netIndex);
    }
    float terms[6] = {0, 0, 0, 0, 0, 0};
    // Follows the loop because it takes the frequency that SetupLinkModel left in the link state.
    // The minimum is worked out for the wanted transmitter, and in delay mode the same value is
    // applied to both.
    radiolink::GetEndLevelTerms(terms, units[0], mobile, netIndex, request.thresholdUnit, 1, 0, request.low,
                                request.high, static_cast<float>(radiolink::LinkState().ModelRecord.FrequencyMHz));
    plan.T = terms[4];
    plan.minSI = request.minSI;
    const terrain::LandCoverTableRecord& table = terrain::LandCoverTable();
    // These are pointers into the shared land cover table, not copies, so its arrays must not be
    // resized while the workers run.
    plan.clutter.clutterHeights = table.ClutterHeights.data();
    plan.clutter.clutterDensities = table.ClutterDensities.data();
    plan.entry = radiolink::ResolveModelEntry();
    if (!plan.entry) sink.Message(radiolink::ModelFailureMessage(), core::vbExclamation);
    result.nx = plan.nx;
    result.ny = plan.ny;
    result.T = plan.T;
    const size_t cells = static_cast<size_t>(plan.nx) * static_cast<size_t>(plan.ny);
    // Cells of skipped rows, and of rows not reached before a stop, keep this initial class.
    result.classes.assign(cells, kCellNotComputed);
    result.levels.assign(cells, InterferenceLevels{});
    sink.SetMaximum(static_cast<float>(plan.ny - 1));

    // Indexed by InterferenceClass, so the order must match the enum. The first two entries are
    // placeholders, since painting starts at kCellReached.
    const int32_t colors[5] = {0, 0, request.areaColor, request.interferenceColor, request.delayColor};
    StudyCanvas canvas(target.Pixels());
    auto lastRefresh = Clock::now();
    bool stopped = false;
    {
      core::OrderedPipeline<InterferenceRow, InterferenceScratch> pipeline(
          plan.ny, core::ResolveStudyThreads(plan.ny),
          [&plan](InterferenceScratch& s, int64_t i, InterferenceRow& out) {
            ComputeInterferenceRow(plan, static_cast<int32_t>(i), out, s);
          },
          ClearRow);
      for (int32_t i = 0; i < plan.ny && !stopped; ++i) {
        const InterferenceRow& row = pipeline.Take(i);
        result.linksRefused += row.refused;
        if (!row.skipped) {
          const int32_t y = i * plan.s;
          for (int32_t j = 0; j < plan.nx; ++j) {
            const uint8_t c = row.classes[static_cast<size_t>(j)];
            const size_t cell = static_cast<size_t>(i) * static_cast<size_t>(plan.nx) + static_cast<size_t>(j);
            result.classes[cell] = c;
            result.levels[cell] = row.levels[static_cast<size_t>(j)];
            // Relies on the painted classes being the highest in the enum. Row 2, column 3 with
            // 5-pixel cells fills x from 15 to 20 and y from 10 to 15.
            if (c >= kCellReached)
              canvas.FillBox(j * plan.s, y, j * plan.s + plan.s, y + plan.s, colors[c], mode);
            sink.WaitIfPaused();
          }
          if (row.lastComputed >= 0) lastRow = i, lastColumn = row.lastComputed;
        }
        // Refreshing at most about ten times a second keeps display work from slowing the run; the
        // last row is always shown, however recent the previous refresh.
        if (Clock::now() - lastRefresh >= std::chrono::milliseconds(100) || i == plan.ny - 1) {
          lastRefresh = Clock::now();
          target.Show(canvas.TakeChangedRegion());
        }
        if (!sink.Progress(i)) stopped = true;
        // The target is asked for its pixels again after each row, so the canvas does not go on
        // drawing into a buffer that was replaced meanwhile.
        canvas.Retarget(target.Pixels());
      }
      pipeline.Stop();
    }
    // Returning here leaves finished false, so the run is not ok and no patterns are drawn.
    if (stopped || sink.Stopped()) return;

    // Completion: the patterns.
    sink.ShowProgress(static_cast<float>(std::max(0, plan.ny - 1)));  // the full bar, whatever the row count
    sink.Pump();
    // Each at the place its cells were computed from, which a live fix may
    // have changed meanwhile.
    for (int k = 0; k < 2; ++k) {
      pictures::OverlayWindow* picture = target.Overlay();
      if (!drawPattern[k] || !picture) continue;
      const InterferenceTransmitter& t = plan.tx[static_cast<size_t>(k)];
      network::DrawAntennaPatternOverlayAt(*picture, t.longitude, t.latitude,
                                           At(net.StudyAntennaFile, units[k], QString()), t.antennaAzimuth,
                                           !(request.options & StudyOptionBits::NoPatternBackground),
                                           !(request.options & StudyOptionBits::SmallPattern));
    }
    sink.Pump();
    finished = true;
  });

  // The program-wide profile, record and bearing as the last computed cell left them.
  if (lastRow >= 0) {
    // The workers' scratch is not handed over with the rows, so the cell is computed afresh from
    // the same plan. This also happens after a stop, for the last cell taken by then.
    core::RunGuarded("interference coverage end", [&] {
      InterferenceScratch s;
      const float xc = static_cast<float>(lastColumn * plan.s + plan.s / 2.0);
      const float yc = static_cast<float>(lastRow * plan.s + plan.s / 2.0);
      float lon = 0, lat = 0, L = 0;
      double D = 0, azimuth = -1;
      geodesy::ConvertPixelToGeo(plan.frame, xc, yc, lon, lat);
      // The last link computed: transmitter 2's, unless it had no profile there.
      int k = 1;
      if (!ComputeInterferenceLink(plan, k, lon, lat, s, L, D, azimuth)) {
        k = 0;
        ComputeInterferenceLink(plan, k, lon, lat, s, L, D, azimuth);
      }
      terrain::ProfileState() = s.profile;
      radiolink::LinkState().ModelRecord = s.record;
      radiolink::LinkState().LinkAzimuthAB = azimuth;
    });
  }
  // A stop that arrives after the drawing was completed still makes the run not ok.
  result.ok = finished && !sink.Stopped();
  failure.EndJob(sink);
}

}  // namespace

// The checks and the transmitter plans come before the target is created and the job begins, so a
// failed precondition returns an empty result without starting either.
InterferenceRunResult RunInterferenceCoverage(const InterferenceRequest& request, pictures::Picture& picture,
                                              core::JobSink& sink, pictures::PictureSet& set) {
  InterferenceRunResult result;
  if (picture.image.isNull() || picture.Closed()) return result;
  InterferencePlan plan;
  if (!PlanTransmitters(request, plan)) return result;
  OverlayPictureTarget<> target(picture, set);
  PlanGrid(request, picture.Frame(), plan);
  RunInterference(request, plan, target, sink, result);
  // Done whatever the outcome, because a stopped run may have painted rows since its last timed
  // refresh.
  target.Painter().Show();
  return result;
}

}  // namespace studies
