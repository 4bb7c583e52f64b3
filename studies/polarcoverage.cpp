#include "studies/polarcoverage.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "core/system.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "pictures/overlaywindow.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "studies/coveragelog.h"
#include "studies/legend.h"
#include "studies/levels.h"
#include "studies/picturechecks.h"
#include "studies/ports.h"
#include "studies/studystate.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"

namespace studies {

namespace {

constexpr int16_t kCoverageJobKind = 11;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;

// Stored texts.
const char kCoverage[] = "067E064806340634";                                              // coverage
const char kPolarCentred[] = "067E064806340634002006420637062806CC00200645062A0645063106A906320020";  // polar coverage centred on
const char kSaveData[] = "0630062E06CC063106470020062706370644062706390627062A0020067E064806340634";  // save coverage data
const char kTooManyRadials[] =
    "062C062F064806440020067E0648063406340020064106420637002006280631062706CC0020062D062F062706A9062B063100200033"
    "003600310020063406390627063900200630062E06CC063106470020064506CC002006340648062F";  // table only up to 361 radials
const char kWriteFailed[] = "062E063706270020062F06310020064606480634062A064600200641062706CC0644";  // error writing the file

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
    const int16_t S = radiolink::SUnitsForBand(M + plan.rxThr, M, plan.sBand);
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

  // Sampling, one grid cell a step, until the first sample off the grid.
  int32_t count = 0;
  for (int32_t j = 1; j <= plan.n; ++j) {
    const int32_t x = core::RoundHalfEven(j * dx + plan.cx);
    const int32_t y = plan.H - core::RoundHalfEven(j * dy + plan.cy);
    float e = 0;
    uint8_t c = 0;
    if (!terrain::SampleElevationIn(*plan.grid, *plan.landCover, plan.useLandCover, plan.noData,
                                    static_cast<float>(x), static_cast<float>(y), e, c))
      break;
    out.elevation[static_cast<size_t>(j + 3)] = e;
    out.landCover[static_cast<size_t>(j + 3)] = c;
    count = j;
  }
  out.count = count;
  out.spans.clear();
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
    return CanvasPoint{core::RoundHalfEven(r * ux + plan.cx), core::RoundHalfEven(r * uy + plan.cy)};
  };
  uint8_t prev = 0;
  for (int32_t j = 1; j <= count; ++j) {
    PolarCell& cell = out.cells[static_cast<size_t>(j - 1)];
    cell = PolarCell{};
    const double e = network::ComputeProfileElevationAngle(out.elevation.data(), out.elevation.size(),
                                                           plan.record.AntennaHeightA, plan.record.AntennaHeightB, j, 0);
    const double g = plan.pattern ? network::ComputeAntennaGainOf(*plan.pattern, rotation, az, static_cast<float>(e),
                                                                  plan.antennaAzimuth, plan.antennaTilt)
                                  : 0.0;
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
                      Fixed(lon, 6) + '\t' + Fixed(out.elevation[static_cast<size_t>(j + 3)], 1) + '\t' +
                      Fixed(static_cast<double>(M) + plan.rxThr, 2) + '\t' + Fixed(M, 2) + "\r\n";
        }
      }
      cell.p[0] = at(j - 0.5, lx, ly);
      cell.p[1] = at(j + 0.5, lx, ly);
      cell.p[2] = at(j + 0.5, dx, dy);
      cell.p[3] = at(j + 0.5, rx, ry);
      cell.p[4] = at(j - 0.5, rx, ry);
      cell.p[5] = at(j - 0.5, dx, dy);
      if (plan.fill) CellColour(plan, M, cell);
      if ((cell.flags & Paint) && plan.imageWidth > 0) {
        cell.spanFirst = static_cast<uint32_t>(out.spans.size());
        RasterisePolygon(cell.p, 6, plan.imageWidth, plan.imageHeight, out.spans);
        cell.spanCount = static_cast<uint32_t>(out.spans.size()) - cell.spanFirst;
      }
      if (prev != state) cell.flags |= Across;
    }
    prev = state;
  }
}

PolarRunResult& LastPolarRun() {
  static PolarRunResult result;
  return result;
}

namespace {

// A radial whose computation failed draws nothing; the painting goes on.
void ClearRadial(int64_t i, PolarRadial& r) {
  r.index = static_cast<int32_t>(i);
  r.count = 0;
  r.modelCalled = false;
  r.cells.clear();
  r.spans.clear();
  r.rows.clear();
}

}  // namespace

bool ComputePolarCoverage() {
  PolarRunResult& result = LastPolarRun();
  result = PolarRunResult{};
  Ports& ports = StudyPorts();
  network::NetworkStateRecord& net = network::NetworkState();
  StudyStateRecord& study = StudyState();
  const network::CoverageSettingsRecord& cs = net.CoverageSettings;
  int16_t tx = net.StudyTxUnit, rx = net.StudyRxUnit, netIndex = net.StudyNet;

  // 1. Preconditions; a step of 0 or less, a range that is not a number and
  // a maximum range of 0 or less (nothing sampled, or radials cast backwards)
  // are refused like them.
  if (netIndex == 0 || tx == rx || tx == 0 || rx == 0) return false;
  if (!net.IsUnit(tx) || !net.IsUnit(rx) || !net.IsNet(netIndex)) return false;
  if (!(cs.AzimuthStep > 0) || !std::isfinite(cs.AzimuthMin) || !std::isfinite(cs.AzimuthMax) ||
      !std::isfinite(cs.MaxRange) || !(cs.MaxRange > 0) || !std::isfinite(cs.MinRange))
    return false;
  pictures::OverlayWindow* picture = ports.CurrentPicture();
  if (!picture) return false;
  terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
  if (terrainState.ElevationGrid.LastX() < 1 || terrainState.ElevationGrid.LastY() < 1 ||
      !(terrainState.MapRecord.SizeKm > 0))
    return false;

  // 2. The centre on the picture.
  const geodesy::PictureFrame frame = PictureFrameOf(*picture);
  const network::UnitRecord& centre = net.Units[static_cast<size_t>(tx)];
  float cxf = 0, cyf = 0;
  if (geodesy::ConvertGeoToPixel(frame, centre.Longitude, centre.Latitude, cxf, cyf) != -1) return false;

  // 3. The job.
  terrainState.PendingMapRecord.Mapmode = terrainState.MapRecord.Mapmode;
  ports.BringCurrentPictureToFront();
  core::CurrentJobUi().ClearPictureOverlays();
  AskGreyBackground();
  picture = ports.CurrentPicture();
  if (!picture) return false;
  core::BeginJob(kCoverageJobKind);

  // From here every ending path goes through EndJob; a step that throws ends
  // the run as a stop would, without area, log or table.
  PolarPlan plan;
  const bool saveData = HasOption(StudyOptionBits::SaveData);
  std::vector<QByteArray> rows;
  double area = 0;
  bool finished = false;
  core::RunGuarded("polar coverage", [&] {
    plan.frame = frame;
    plan.cx = cxf;
    plan.cy = cyf;
    // 4. Radials.
    const float span = cs.AzimuthMax >= cs.AzimuthMin ? cs.AzimuthMax - cs.AzimuthMin
                                                      : cs.AzimuthMax + 360.0f - cs.AzimuthMin;
    plan.N = std::max(0, core::RoundHalfEven(span / cs.AzimuthStep));
    plan.azimuthStep = cs.AzimuthStep;
    core::JobControl().ProgressMaximum = static_cast<float>(plan.N);
    plan.azimuths.resize(static_cast<size_t>(plan.N) + 1);
    {
      float az = cs.AzimuthMin;
      for (int32_t i = 0; i <= plan.N; ++i) {
        plan.azimuths[static_cast<size_t>(i)] = az;
        az += cs.AzimuthStep;
      }
    }

    // 5. to 8. Link budget, direction and thresholds.
    radiolink::SetupLinkModel(tx, rx, netIndex);
    const radiolink::LinkStateRecord& link = radiolink::LinkState();
    float base;
    switch (study.CoverageDirection) {
      case 0: base = static_cast<float>(link.NominalAllowedLossAB); study.CentreReceives = 0; break;
      case 1: base = static_cast<float>(link.NominalAllowedLossBA); study.CentreReceives = 1; break;
      default:
        if (link.NominalAllowedLossBA < link.NominalAllowedLossAB) {
          base = static_cast<float>(link.NominalAllowedLossBA);
          study.CentreReceives = 1;
        } else {
          base = static_cast<float>(link.NominalAllowedLossAB);
          study.CentreReceives = 0;
        }
        break;
    }
    plan.base = base;
    plan.frequencyMHz = static_cast<float>(link.ModelRecord.FrequencyMHz);
    float terms[6] = {0, 0, 0, 0, 0, 0};
    radiolink::GetEndLevelTerms(terms, tx, rx, netIndex, cs.ThresholdMode, cs.AreaColor, study.CentreReceives,
                                study.StudyLowThreshold, study.StudyHighThreshold, plan.frequencyMHz);
    plan.rxThr = terms[3];
    plan.low = terms[4];
    plan.high = terms[5];
    plan.networkModel = HasOption(StudyOptionBits::NetworkModelColors);
    plan.linkStyleBytes = net.LinkStyleBytes;
    if (plan.networkModel) {
      plan.high = static_cast<float>((net.LinkStyleBytes[2] & 127) - 50);
      plan.low = static_cast<float>((net.LinkStyleBytes[1] & 127) - 50);
    }

    // 9. Geometry of the rings.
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

    // 10. Style.
    plan.fill = (cs.AreaStyle & kAreaFill) != 0;
    plan.uniform = (cs.AreaStyle & kAreaUniform) != 0;
    plan.graded = (cs.AreaStyle & kAreaGraded) != 0;
    plan.areaColor = cs.AreaColor;
    plan.contour = cs.Contour;
    plan.contourColor = cs.ContourColor;
    plan.thresholdRule = HasOption(StudyOptionBits::ThresholdRule);
    plan.thresholdUnit = cs.ThresholdMode;
    plan.colorTable = SignalColorTable();
    plan.colorCount = SignalColorCount();
    plan.studyLow = study.StudyLowThreshold;
    plan.studyHigh = study.StudyHighThreshold;
    // The S-meter step is settled (and stored) once here, on the window thread.
    radiolink::ConvertLevelToSUnits(0, 0, plan.frequencyMHz);
    {
      const core::ProgramSettingsRecord& s = core::ProgramSettings();
      const bool highBand = plan.frequencyMHz >= 30.0f;
      plan.sBand = radiolink::SMeterBand{highBand ? s.SU3 : s.SU1, highBand ? s.SU4 : s.SU2};
    }

    // 11. Antenna: the pattern slot is loaded here, before the radials.
    plan.antennaAzimuth = cs.AntennaAzimuth;
    plan.antennaTilt = net.CoverageAntennaTilt;
    const int16_t slot = network::LoadAntennaPattern(cs.AntennaFile.trimmed());
    network::AntennaPattern pattern;
    if (slot > 0) {
      pattern = network::AntennaCache().Patterns[static_cast<size_t>(slot)];
      plan.pattern = &pattern;
    }

    // 12. Export and the rest of the plan.
    plan.exportRows = saveData && plan.N <= 360;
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
    if (!plan.entry) core::ShowMessage(radiolink::ModelFailureMessage(), core::vbExclamation);

    // The radials, painted in order on this thread.
    StudyCanvas canvas(ports.CurrentPictureImage());
    plan.imageWidth = canvas.Image().empty() ? 0 : canvas.Image().width;
    plan.imageHeight = canvas.Image().empty() ? 0 : canvas.Image().height;
    const RasterMode fillMode = plan.uniform ? RasterMode::CopyPen : RasterMode::MaskPen;
    const int lineWidth = std::max(1, std::min<int>(2, plan.contour));
    std::vector<uint8_t> ringState(static_cast<size_t>(plan.n) + 2, 0);
    rows.resize(plan.exportRows ? static_cast<size_t>(plan.N) + 1 : 0);
    ::ModelRecord lastRecord = plan.record;
    bool anyModelCall = false;
    {
      const int64_t radials = static_cast<int64_t>(plan.N) + 1;
      core::OrderedPipeline<PolarRadial, network::AntennaRotation> source(
          radials, core::ResolveStudyThreads(radials),
          [&plan](network::AntennaRotation& rotation, int64_t i, PolarRadial& out) {
            ComputePolarRadial(plan, static_cast<int32_t>(i), out, rotation);
          },
          ClearRadial);
      for (int32_t i = 0; i <= plan.N; ++i) {
        PolarRadial& r = source.Take(i);
        using namespace PolarCellFlags;
        // The workers' spans fit the surface unless it changed size meanwhile.
        const bool spansFit = plan.imageWidth > 0 && canvas.Image().width == plan.imageWidth &&
                              canvas.Image().height == plan.imageHeight;
        for (int32_t j = 1; j <= r.count; ++j) {
          const PolarCell& cell = r.cells[static_cast<size_t>(j - 1)];
          const uint8_t state = (cell.flags & State) ? 1 : 0;
          if (cell.flags & Drawn) {
            if (cell.flags & Paint) {
              if (spansFit)
                canvas.FillSpans(r.spans.data() + cell.spanFirst, cell.spanCount, cell.color, fillMode);
              else
                canvas.FillPolygon(cell.p, 6, cell.color, fillMode);
            }
            if (cell.flags & Counted) area += j - 0.3;
            if (cell.flags & Across) {
              canvas.Line(cell.p[0].x, cell.p[0].y, cell.p[5].x, cell.p[5].y, plan.contourColor, lineWidth);
              canvas.Line(cell.p[5].x, cell.p[5].y, cell.p[4].x, cell.p[4].y, plan.contourColor, lineWidth);
            }
            if (i > 0 && ringState[static_cast<size_t>(j)] != state)
              canvas.Line(cell.p[0].x, cell.p[0].y, cell.p[1].x, cell.p[1].y, plan.contourColor, lineWidth);
          }
          ringState[static_cast<size_t>(j)] = state;
        }
        for (int32_t j = r.count + 1; j <= plan.n; ++j) ringState[static_cast<size_t>(j)] = 0;
        if (plan.exportRows) rows[static_cast<size_t>(i)] = r.rows;
        if (r.modelCalled) {
          lastRecord = r.record;
          anyModelCall = true;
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
          ports.RefreshCurrentPicture(canvas.TakeChangedRegion());
          core::ReportJobProgress(i);

          if (core::JobState() == 0) {
            leaveArrays();
            break;
          }
        }
        core::WaitIfPaused(false);
        // Events may have run: the surface is asked for again, so a picture
        // closed meanwhile is not written to and a copy taken of its image
        // keeps its pixels.
        canvas.Retarget(ports.CurrentPictureImage());
      }
      source.Stop();
    }
    if (anyModelCall) radiolink::LinkState().ModelRecord = lastRecord;

    // Finishing.
    ports.RefreshCurrentPicture(canvas.TakeChangedRegion());
    core::CurrentJobUi().PumpEvents();
    picture = ports.CurrentPicture();
    if (core::JobState() > 0 && picture) {
      if (CoverageLegendPosition() > 0) {
        if (plan.networkModel) {
          const int16_t saved = SignalColorMode();
          SignalColorMode() = kNetworkModel;
          DrawLegend(*picture);
          SignalColorMode() = saved;
        } else if (SignalColorMode() == kColorTable) {
          DrawLegend(*picture);
        }
      }
      area = plan.azimuthStep * area * kPi / 180.0 * std::pow(plan.spacingM / 1000.0, 2);
      if (study.CoverageDrawPattern != 0)
        network::DrawAntennaPatternOverlay(*picture, tx, cs.AntennaFile, cs.AntennaAzimuth,
                                           !HasOption(StudyOptionBits::NoPatternBackground),
                                           !HasOption(StudyOptionBits::SmallPattern));
      core::PlayCompletionSound();
      const int16_t kept = ports.AskKeepOverlay(core::ResolveText(kCoverage));
      if (kept == kKeptInPicture) {
        ports.RemoveCurrentPictureSignalLayer();
      } else {
        terrainState.MapRecord.Mapmode = terrainState.PendingMapRecord.Mapmode;
        if (kept == kMovedToNewWindow) ports.RemoveCurrentPictureSignalLayer();
      }
    } else {
      area = 0;
    }
    finished = true;
  });
  const bool ok = finished && core::JobState() != 0;
  if (!finished) area = 0;
  core::EndJob();
  result.ok = ok;
  result.areaKm2 = ok ? area : 0;

  if (area > 0 && ok) {
    const QString areaText = CoverageAreaText(area);
    QString unitName = centre.Name;
    unitName = unitName.leftJustified(network::kUnitNameWidth, QChar(' '), true);
    AppendCoverageLog(core::ResolveText(kPolarCentred) + unitName + QStringLiteral("\r\n") + areaText +
                      CoverageOnText() + ports.CurrentPictureCaption());
    ports.SetStatusLabel(areaText);
    if (plan.exportRows) {
      const QString initial =
          net.StudyDataFileName.isEmpty() ? QStringLiteral("CoverageData.txt") : net.StudyDataFileName;
      const QString path = ports.PickTextFileToSave(initial, core::ResolveText(kSaveData));
      if (!path.isEmpty()) {
        QByteArray bytes = PolarDataHeader();
        for (const QByteArray& r : rows) bytes += r;
        // Through a temporary file: a failed write leaves any earlier table whole.
        QString error;
        if (core::WriteFileAtomically(path, bytes, &error)) {
          net.StudyDataFileName = path;
          result.table = bytes;
        } else {
          // The error names the file and the system's reason.
          core::ShowMessage(core::ResolveText(kWriteFailed) + QStringLiteral("\r\n") + error, core::vbExclamation);
        }
      }
    } else if (saveData) {
      core::ShowMessage(core::ResolveText(kTooManyRadials), core::vbInformation);
    }
  }
  return ok;
}

}  // namespace studies
