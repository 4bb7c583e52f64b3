#include "route/routejob.h"

#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/numbertext.h"
#include "core/orderedpipeline.h"
#include "core/startup.h"
#include "core/texts.h"
#include "network/antenna.h"
#include "network/netfrequency.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "route/routeoutput.h"
#include "route/routepoints.h"
#include "studies/studystate.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"

namespace route {
namespace {

constexpr double kEarthRadiusKm = 6367;
constexpr double kDegree = 3.14159265358979323846 / 180;

// Stored text: the antenna's azimuth and elevation angle must be numbers.
const char kNotNumbers[] =
    "063106270633062A062700200648002006320627064806CC0647002006270631062A064106270639002006220646062A064600200628062706CC"
    "062F00200639062F062F00200628062706340646062F";

// What a worker keeps between points: its own profile, model record and rotation.
struct PointScratch {
  terrain::ProfileStateRecord profile;
  ::ModelRecord record{};
  network::AntennaRotation rotation;
};

// The points go to the workers in batches: a point is a few microseconds of
// work, too little to hand over one at a time.
constexpr int64_t kPointsABatch = 64;
struct PointBatch {
  std::vector<RoutePointResult> points;
};

// Positions 0 .. n - 1 (position(k, lat, lon, alt) tells point k's) computed
// on the workers in batches and taken here strictly in order, 0, 1, 2, ...
template <class Position>
class PointsInOrder {
 public:
  PointsInOrder(int64_t n, int threads, const RoutePlan& plan, Position position)
      : n_(n),
        plan_(&plan),
        position_(std::move(position)),
        pipeline_((n + kPointsABatch - 1) / kPointsABatch, threads,
                  [this](PointScratch& s, int64_t b, PointBatch& out) { Fill(s, b, out); },
                  [this](int64_t b, PointBatch& out) { out.points.assign(size_t(Size(b)), RoutePointResult{}); }) {}

  const RoutePointResult& Take(int64_t k) {
    if (k % kPointsABatch == 0) batch_ = &pipeline_.Take(k / kPointsABatch);
    return batch_->points[size_t(k % kPointsABatch)];
  }
  void Stop() { pipeline_.Stop(); }

 private:
  int64_t Size(int64_t b) const { return std::min(kPointsABatch, n_ - b * kPointsABatch); }
  void Fill(PointScratch& s, int64_t b, PointBatch& out) {
    out.points.resize(size_t(Size(b)));
    for (int64_t j = 0; j < Size(b); ++j) {
      float lat = 0, lon = 0, alt = 0;
      position_(b * kPointsABatch + j, lat, lon, alt);
      ComputeRoutePoint(*plan_, lat, lon, alt, s.profile, s.record, s.rotation, out.points[size_t(j)]);
    }
  }

  int64_t n_;
  const RoutePlan* plan_;
  Position position_;  // before the pipeline: its workers start at once
  core::OrderedPipeline<PointBatch, PointScratch> pipeline_;
  const PointBatch* batch_ = nullptr;
};

double OdometerStep(float lat0, float lon0, float h0, float lat1, float lon1, float h1) {
  const double dPhi = (double(lat1) - lat0) * kDegree * kEarthRadiusKm;
  const double dLambda = LongitudeStep(lon0, lon1) * std::cos((double(lat1) + lat0) * 0.5 * kDegree) * kDegree * kEarthRadiusKm;
  const double dH = (double(h1) - h0) * 0.001;
  return std::sqrt(dPhi * dPhi + dLambda * dLambda + dH * dH);
}

}  // namespace

RouteJobResult ProcessJob(const RouteJobChoices& c, core::JobSink& sink) {
  RouteJobResult result;
  network::NetworkStateRecord& net = network::NetworkState();
  // Events run, then the answer: false once the job was stopped.
  const std::function<bool()> pump = [&sink] {
    sink.Pump();
    return !sink.Stopped();
  };
  auto progress = [&sink](float value, float maximum) {
    if (maximum > 0) sink.SetMaximum(maximum);
    sink.ShowProgress(value);
  };
  auto tell = [&](const QString& text) {
    result.message = text;
    sink.Message(text, core::vbOKOnly);
  };

  // The choice: two different units and a common net; nothing is written otherwise.
  if (c.net <= 0 || !net.IsNet(c.net) || !net.IsUnit(c.centralUnit) || !net.IsUnit(c.mobileUnit) ||
      c.centralUnit == c.mobileUnit)
    return result;
  // A band the model refuses for every point (0 or below, from a file).
  const network::NetRecord& band = net.Nets[size_t(c.net)];
  if (!network::IsUsableFrequency(band.MinFrequency, band.MaxFrequency)) {
    result.status = RouteJobStatus::kRefused;
    tell(network::UnusableFrequencyText(band.MinFrequency, band.MaxFrequency));
    return result;
  }
  double azimuth = 0, tilt = 0;
  if (!core::ReadNumberText(c.azimuthText.trimmed(), azimuth) || !core::ReadNumberText(c.tiltText.trimmed(), tilt)) {
    result.status = RouteJobStatus::kRefused;
    tell(core::ResolveText(kNotNumbers));
    return result;
  }
  azimuth = std::clamp(azimuth, 0.0, 360.0);
  tilt = std::clamp(tilt, -90.0, 90.0);

  // The job's program-wide values: the pair, the antenna and the direction.
  net.StudyTxUnit = c.centralUnit;
  net.StudyRxUnit = c.mobileUnit;
  net.StudyNet = c.net;
  studies::StudyStateRecord& study = studies::StudyState();
  study.CoverageDrawPattern = c.drawPattern ? 1 : 0;
  study.CoverageAntennaIndex = c.antennaIndex;
  study.CoverageDirection = static_cast<uint8_t>(std::clamp<int16_t>(c.direction, 0, 2));
  net.CoverageSettings.AntennaAzimuth = static_cast<float>(azimuth);
  net.CoverageAntennaTilt = static_cast<float>(tilt);
  const QString antenna = c.antennaFile.trimmed().toLower();
  net.CoverageSettings.AntennaFile = antenna;
  net.StudyAntennaFile[size_t(c.centralUnit)] = antenna;
  net.StudyAntennaAzimuth[size_t(c.centralUnit)] = static_cast<float>(azimuth);
  net.StudyAntennaElevation[size_t(c.centralUnit)] = static_cast<float>(tilt);
  // The pattern is loaded first, before any point is computed.
  const int16_t slot = network::LoadAntennaPattern(antenna);
  network::AntennaPattern pattern;
  RoutePlan plan;
  if (slot > 0) {
    pattern = network::AntennaCache().Patterns[size_t(slot)];
    plan.pattern = &pattern;
  }

  // The link, set up once for the whole job.
  int16_t a = c.centralUnit, b = c.mobileUnit, n = c.net;
  radiolink::SetupLinkModel(a, b, n);
  const radiolink::LinkStateRecord& link = radiolink::LinkState();
  result.centralReceives = c.direction == 1 || (c.direction == 2 && link.AllowedLossAB > link.AllowedLossBA);
  study.CentreReceives = result.centralReceives ? 1 : 0;
  const network::UnitRecord& central = net.Units[size_t(c.centralUnit)];
  plan.centralLatitude = central.Latitude;
  plan.centralLongitude = central.Longitude;
  plan.centralElevation = central.Elevation;
  plan.record = link.ModelRecord;
  plan.clutter.clutterHeights = terrain::LandCoverTable().ClutterHeights.data();
  plan.clutter.clutterDensities = terrain::LandCoverTable().ClutterDensities.data();
  plan.inputs.fixedElevationThreshold = core::StartupState().FixedElevationThreshold;
  plan.inputs.netExtraLossPercent = radiolink::NetExtraLossPercent(c.net);
  plan.inputs.allowedLossAB = link.AllowedLossAB;
  plan.inputs.allowedLossBA = link.AllowedLossBA;
  plan.inputs.showFailureMessage = false;  // one message for the job, below
  plan.entry = radiolink::ResolveModelEntry();
  if (!plan.entry) tell(radiolink::ModelFailureMessage());
  plan.antennaAzimuth = static_cast<float>(azimuth);
  plan.antennaTilt = static_cast<float>(tilt);
  plan.direction = c.direction;
  plan.budgetAB = link.NominalAllowedLossAB;
  plan.budgetBA = link.NominalAllowedLossBA;
  plan.useFileElevation = c.useFileElevation;
  plan.directSource = terrain::TerrainState().DirectElevationSource;
  plan.centralAntennaHeight = network::GetUnitAntennaHeight(c.net, c.centralUnit);
  plan.mobileGroundElevation = net.Units[size_t(c.mobileUnit)].Elevation;
  plan.mobileAntennaHeight = network::GetUnitAntennaHeight(c.net, c.mobileUnit);

  // The receiving unit's threshold, for levels in dBm.
  auto threshold = [&](int16_t unit) {
    const int16_t system = net.UnitSystemIndex.Get(c.net, unit);
    return net.IsSystem(system) ? double(net.Systems[size_t(system)].RxThreshold) : 0.0;
  };
  const double rxThreshold = c.direction == 1 || (c.direction == 2 && plan.budgetBA < plan.budgetAB)
                                 ? threshold(c.centralUnit)
                                 : threshold(c.mobileUnit);
  const double mobileHeight = network::GetUnitAntennaHeight(c.net, c.mobileUnit);
  // The mobile antenna's top over a KML altitude: with an altitude threshold
  // (fix_elev_thr.dat) a height at or above it is the altitude itself, as the
  // model takes it.
  const float altitudeThreshold = plan.inputs.fixedElevationThreshold;
  auto mobileTop = [mobileHeight, altitudeThreshold](double altitude) {
    return network::AntennaTopAboveSeaLevel(altitude, mobileHeight, altitudeThreshold);
  };

  // The output, built in memory.
  const bool output = !c.outputFile.isEmpty();
  const bool kml = output && c.outputFile.right(3).toLower() == QLatin1String("kml");
  RouteTableHead head;
  head.routeFile = c.routeFile;
  head.centralName = central.Name;
  head.centralLatitude = central.Latitude;
  head.centralLongitude = central.Longitude;
  head.mobileName = net.Units[size_t(c.mobileUnit)].Name;
  head.netName = net.Nets[size_t(c.net)].Name;
  head.degreeSign = core::TextState().DegreeSign;
  RouteDataText table(head, QLocale().decimalPoint().front());
  RouteKml routeKml(c.caption, c.programFolder, c.routeFile);

  terrain::ProfileStateRecord profile;
  ::ModelRecord record{};
  network::AntennaRotation rotation;
  RoutePointResult point;
  // Direct reading builds each profile through the program-wide one: one thread then.
  auto threadsFor = [&plan](int64_t points) {
    return plan.directSource != 0 ? 1 : core::ResolveStudyThreads((points + kPointsABatch - 1) / kPointsABatch);
  };

  // Output mode: every line of the route file with the reader's run flag,
  // gathered while reading; the lines are computed and written after it.
  struct ReadLine {
    RouteLine line;
    bool runFlag = false;
  };
  std::vector<ReadLine> readLines;
  RouteReadRequest read;
  read.path = c.routeFile;
  read.stepMetres = c.stepMetres;
  read.frame = c.frame;
  read.outputMode = output;
  read.pump = pump;
  read.lineCount = [&](int32_t lines) { progress(0, float(lines)); };
  read.perLine = [&](const RouteLine& line, bool runFlag) {
    if (line.latitude == 0 && line.longitude == 0) return;  // no row, no coordinate
    readLines.push_back(ReadLine{line, runFlag});
  };
  RouteReadResult route = ReadRouteFile(read);
  if (route.nmea) plan.useFileElevation = false;  // the mobile end stands on the terrain

  // The table's rows, one a line: a line is computed only where its point
  // moved from the line before (else that line's results serve again). The
  // distinct points go to the workers; the rows are written here in line
  // order, with the odometer, the progress and the pump. A stop leaves the
  // rows written so far.
  bool stopped = route.status == RouteReadStatus::kStopped;
  if (output && !kml && !stopped) {
    std::vector<size_t> moved;  // the lines whose point is computed
    for (size_t i = 0; i < readLines.size(); ++i) {
      const RouteLine& l = readLines[i].line;
      const RouteLine* p = i > 0 ? &readLines[i - 1].line : nullptr;
      if (!p || l.latitude != p->latitude || l.longitude != p->longitude || l.altitude != p->altitude) moved.push_back(i);
    }
    auto linePosition = [&readLines, &moved](int64_t k, float& lat, float& lon, float& alt) {
      const RouteLine& l = readLines[moved[size_t(k)]].line;
      lat = l.latitude, lon = l.longitude, alt = l.altitude;
    };
    PointsInOrder<decltype(linePosition)> lines(int64_t(moved.size()), threadsFor(int64_t(moved.size())), plan,
                                                linePosition);
    QElapsedTimer clock;
    double odometer = 0;
    size_t next = 0;  // the next of the moved lines
    for (size_t i = 0; i < readLines.size(); ++i) {
      if (!clock.isValid() || clock.elapsed() >= 1000) {
        clock.start();
        progress(float(readLines[i].line.number), 0);
        if (!pump()) {
          stopped = true;
          break;
        }
      }
      const RouteLine& l = readLines[i].line;
      if (next < moved.size() && moved[next] == i) point = lines.Take(int64_t(next++));
      if (i > 0 && readLines[i].runFlag) {
        const RouteLine& p = readLines[i - 1].line;
        odometer += OdometerStep(p.latitude, p.longitude, p.altitude, l.latitude, l.longitude, l.altitude);
      }
      table.AddRow(RouteTableRow{l.latitude, l.longitude, l.altitude, odometer, point.linked, point.distanceKm,
                                 point.azimuth, point.relativeLevel, point.relativeLevel + rxThreshold,
                                 point.urbanLoss, point.forestLoss});
    }
    lines.Stop();
  }
  // A route file that gives no altitude (an NMEA log, a list without an
  // altitude column), the link standing the mobile unit on the terrain: its
  // line stands at the antenna's height over the ground, where the link
  // stood it (a height taken as an altitude stays one).
  if (kml && !route.altitudes && !plan.useFileElevation)
    routeKml.SetLinesOverGround(!network::IsAltitudeHeight(mobileHeight, altitudeThreshold));
  if (kml && !stopped)
    for (const ReadLine& l : readLines)
      routeKml.AddLine(l.line.latitude, l.line.longitude, mobileTop(l.line.altitude), l.line.segmentBreak);

  auto finishOutput = [&] {
    if (!output) return;
    QString error;
    const QByteArray bytes = kml ? routeKml.Finish() : table.Finish();
    if (!WriteRouteOutput(c.outputFile, c.routeFile, bytes, &error)) tell(error);
    result.outputRows = table.Rows();
  };
  if (stopped) {
    result.status = RouteJobStatus::kStopped;
    finishOutput();
    return result;
  }
  if (route.status != RouteReadStatus::kRead) {
    result.status = RouteJobStatus::kRefused;
    if (!route.message.isEmpty()) tell(route.message);
    finishOutput();
    return result;
  }
  if (!route.message.isEmpty()) tell(route.message);

  // The points, in order, then the distance along the route.
  RoutePointTable& t = result.table;
  t.input = std::move(route.columns);
  const size_t count = size_t(t.Count());
  for (auto* column : {&t.RelativeLevel, &t.Elevation, &t.Distance, &t.Azimuth, &t.ElevationAngle})
    column->assign(count, 0.0f);
  t.PropagationMode.assign(count, 0);
  t.Linked.assign(count, 0);
  if (kml) routeKml.EndLines();
  // The points on workers, taken here strictly in point order.
  const RouteInputColumns& in = t.input;
  auto pointPosition = [&in](int64_t i, float& lat, float& lon, float& alt) {
    lat = in.Latitude[size_t(i)], lon = in.Longitude[size_t(i)], alt = in.FileAltitude[size_t(i)];
  };
  PointsInOrder<decltype(pointPosition)> points(int64_t(count), threadsFor(int64_t(count)), plan, pointPosition);
  QElapsedTimer clock;
  clock.start();
  for (size_t i = 0; i < count; ++i) {
    if (clock.elapsed() >= 1000) {
      clock.restart();
      progress(float(i + 1), float(count));
      if (!pump()) {
        points.Stop();
        result.status = RouteJobStatus::kStopped;
        finishOutput();
        return result;
      }
    }
    const RoutePointResult& p = points.Take(int64_t(i));
    t.Elevation[i] = p.elevation;
    if (!p.linked) continue;
    if (p.refused) ++result.pointsRefused;
    t.Linked[i] = 1;
    t.RelativeLevel[i] = p.relativeLevel;
    t.Distance[i] = p.distanceKm;
    t.Azimuth[i] = p.azimuth;
    t.ElevationAngle[i] = p.elevationAngle;
    t.PropagationMode[i] = p.propagationMode;
    if (kml)
      routeKml.AddPoint(p.relativeLevel + rxThreshold,
                        ClassifyRouteLevel(p.relativeLevel, LevelThresholdsOf(net.LinkStyleBytes)),
                        in.Latitude[i], in.Longitude[i], mobileTop(in.FileAltitude[i]));
  }
  points.Stop();
  // The last point once more on this thread: its profile and model record
  // become the program-wide ones.
  if (count > 0)
    ComputeRoutePoint(plan, in.Latitude[count - 1], in.Longitude[count - 1], in.FileAltitude[count - 1], profile,
                      record, rotation, point);
  t.RouteDistance = ComputeRouteDistances(t.input);

  // The program-wide profile, model record and link values hold the last point's.
  terrain::ProfileState().ElevationProfile = profile.ElevationProfile;
  terrain::ProfileState().ProfileLandCover = profile.ProfileLandCover;
  terrain::ProfileState().ProfileModelOutput = profile.ProfileModelOutput;
  terrain::ProfileState().ProfileLengthKm = profile.ProfileLengthKm;
  terrain::ProfileState().ProfileAzimuth = profile.ProfileAzimuth;
  terrain::ProfileState().ProfileBackAzimuth = profile.ProfileBackAzimuth;
  if (point.linked) {
    radiolink::LinkState().ModelRecord = record;
    radiolink::LinkState().LinkAzimuthAB = point.azimuth;
    radiolink::LinkState().LinkElevationAB = point.elevationAngle;
  }
  finishOutput();
  result.status = RouteJobStatus::kDone;
  return result;
}

}  // namespace route
