// Speed of the route tool: the demo's map (500 x 500 cells of 100 m cut from
// N47E009.hgt), St. Gallen as the central unit with a 25 m antenna and the
// mobile at 2 m on the 2 m band, the worst-case direction.
// - BM_RoutePoints: the job over a route resampled into 10,000 points (the
//   point loop; the two-line route costs nothing to read), 1 to 8 threads.
// - BM_RouteLength: the same route in 10,000 to 80,000 points, one thread.
// - BM_RouteWholeJob: a 10,000-line track file read, resampled, computed and
//   drawn onto the map picture, and the visible strip painted.
// - BM_ReadNmeaLog: a 99,999-line NMEA log read and resampled (one thread).
// - BM_StripRepaint: the visible part of a 10,000-point strip painted, as a
//   scroll does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <cmath>

#include "apps/zvwirn/composition.h"
#include "bench/benchsupport.h"
#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "core/ui/imagecanvas.h"
#include "network/networkstate.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "route/routefile.h"
#include "route/routejob.h"
#include "route/routemap.h"
#include "route/routestrip.h"
#include "studies/picturechecks.h"
#include "studies/polartestmap.h"

namespace {

// One degree box centres on this point, and the route's four end coordinates below lie
// symmetrically about it, 0.2 degree of latitude and 0.25 degree of longitude to either side.
constexpr double kLat = 47.5, kLon = 9.5;               // the map's centre
constexpr double kStGallenLat = 47.4245, kStGallenLon = 9.3767;
// The route: south-west to north-east across the map.
constexpr double kLat0 = 47.30, kLon0 = 9.25, kLat1 = 47.70, kLon1 = 9.75;

// What the benchmarks share, built once by Prepare. The generated files live in dir, which removes
// its folder when destroyed, so the paths are good only as long as the fixture itself.
struct Fixture {
  QTemporaryDir dir;
  pictures::frmPic* picture = nullptr;
  QString twoLineRoute, trackFile, nmeaLog;
  double step10000 = 0;  // the step that resamples the two-line route into 10,000 points
};

// Flat approximation on a sphere of 6,367 km: one degree is about 111,125 m, and longitude shrinks
// by the cosine of the middle latitude. Here dy is about 44,450 m and dx about 37,540 m, which
// makes some 58,180 m. The benchmarks divide this by the intervals they want to get a step.
double RouteLengthMetres() {
  const double d = 3.14159265358979 / 180 * 6367000;
  const double dy = (kLat1 - kLat0) * d, dx = (kLon1 - kLon0) * std::cos((kLat0 + kLat1) / 2 * 3.14159265358979 / 180) * d;
  return std::sqrt(dx * dx + dy * dy);
}

// NMEA's ddmm.mmm form of a positive angle.
QString NmeaAngle(double degrees, int width) {
  // The cast cuts off the fraction, which becomes minutes padded to six characters: 47.5 with
  // width 2 gives 4730.000, and 9.25 with width 3 gives 00915.000.
  const int whole = int(degrees);
  return QStringLiteral("%1%2").arg(whole, width, 10, QLatin1Char('0')).arg((degrees - whole) * 60, 6, 'f', 3, QLatin1Char('0'));
}

// The lambda runs on the first call only, whichever benchmark makes it. A null result is kept as
// well, so after a failed set-up every later caller skips its run instead of trying again.
Fixture* Prepare() {
  static Fixture* fixture = []() -> Fixture* {
    // Comes first because Qt needs the application object before the picture window below can be
    // created.
    bench::OffscreenApplication("route_bench");
    static Fixture f;
    core::SetProgramFolderForTests(f.dir.path());
    bench::UseBuiltMakerLibrary();
    if (!studies::testing::LoadTileMap(QStringLiteral(ZV_SHARED_DIR "/data/N47E009.hgt"), 47, 9, kLat, kLon, 50.0f,
                                       500))
      return nullptr;
    studies::testing::MakePolarNetwork(kStGallenLat, kStGallenLon, 25);
    // Net 1 is the net that Choices names, so these limits decide the band of the job.
    network::NetRecord& n = network::NetworkState().Nets[1];
    n.MinFrequency = 144;
    n.MaxFrequency = 146;
    zvwirn::BindStudyPorts(nullptr);
    const terrain::TerrainStateRecord& s = terrain::TerrainState();
    f.picture = pictures::CreatePictureWindow();
    pictures::frmPic* p = f.picture;
    p->Pic().Pictype = 1;
    // The picture takes over the map's corners in the same order, index 0 to 3 becoming 1 to 4, so
    // that route coordinates fall on the matching pixels.
    p->Pic().lon1 = s.MapCorners.Lon[0], p->Pic().lat1 = s.MapCorners.Lat[0];
    p->Pic().lon2 = s.MapCorners.Lon[1], p->Pic().lat2 = s.MapCorners.Lat[1];
    p->Pic().lon3 = s.MapCorners.Lon[2], p->Pic().lat3 = s.MapCorners.Lat[2];
    p->Pic().lon4 = s.MapCorners.Lon[3], p->Pic().lat4 = s.MapCorners.Lat[3];
    // One pixel per grid cell.
    p->Picture1->SetDrawingSize(s.ElevationGrid.width(), s.ElevationGrid.height());
    p->Picture1->Image().fill(Qt::white);
    // Commits the box's image to the picture's bitmap, so it has to follow the white fill.
    p->PicSet();
    pictures::Pictures().SetCurrent(&p->Pic());

    // 10,000 points have 9,999 intervals between them, hence a step of about 5.82 m.
    f.step10000 = RouteLengthMetres() / 9999;
    f.twoLineRoute = f.dir.filePath(QStringLiteral("two.txt"));
    f.trackFile = f.dir.filePath(QStringLiteral("track.txt"));
    f.nmeaLog = f.dir.filePath(QStringLiteral("log.nmea"));
    // These are locals of the lambda: their destructors flush and close the files before a
    // benchmark can read them.
    QFile two(f.twoLineRoute), track(f.trackFile), nmea(f.nmeaLog);
    if (!two.open(QIODevice::WriteOnly) || !track.open(QIODevice::WriteOnly) || !nmea.open(QIODevice::WriteOnly))
      return nullptr;
    two.write(QStringLiteral("%1\t%2\t0\r\n%3\t%4\t0\r\n").arg(kLat0).arg(kLon0).arg(kLat1).arg(kLon1).toLatin1());
    // Dividing by 9999 puts the first line exactly on the route's start and the last on its end.
    // Six decimals resolve about 0.1 m, fine enough for a spacing of 5.8 m.
    for (int i = 0; i < 10000; ++i) {
      const double t = i / 9999.0;
      track.write(QStringLiteral("%1\t%2\t400\r\n")
                      .arg(kLat0 + t * (kLat1 - kLat0), 0, 'f', 6)
                      .arg(kLon0 + t * (kLon1 - kLon0), 0, 'f', 6)
                      .toLatin1());
    }
    // The lines lie about 0.58 m apart, but a thousandth of a minute of latitude is about 1.85 m.
    // The 24 minutes of latitude give some 24,000 distinct values, so about four lines in a row
    // share one.
    for (int i = 0; i < 99999; ++i) {
      const double t = i / 99998.0;
      nmea.write(QStringLiteral("$GPRMC,120000,A,%1,N,%2,E,0,0,131226\r\n")
                     .arg(NmeaAngle(kLat0 + t * (kLat1 - kLat0), 2))
                     .arg(NmeaAngle(kLon0 + t * (kLon1 - kLon0), 3))
                     .toLatin1());
    }
    return &f;
  }();
  return fixture;
}

// The unit and net numbers refer to the network that Prepare set up. The frame is taken from the
// picture window at the time of the call, so the fixture must be complete.
route::RouteJobChoices Choices(const Fixture& f, const QString& routeFile, double step) {
  route::RouteJobChoices c;
  c.centralUnit = 1;
  c.mobileUnit = 2;
  c.net = 1;
  c.antennaFile = QStringLiteral("omni.ant");
  c.azimuthText = c.tiltText = QStringLiteral("0");
  c.direction = 2;
  c.routeFile = routeFile;
  c.stepMetres = step;
  c.caption = QStringLiteral("route");
  c.frame = studies::PictureFrameOf(f.picture->Overlays());
  return c;
}

void BM_RoutePoints(benchmark::State& state) {
  Fixture* f = Prepare();
  if (!f) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  // The thread count is a program-wide setting that outlives the benchmark, so each one that runs
  // the job sets its own.
  core::StudyThreads() = static_cast<int>(state.range(0));
  const route::RouteJobChoices c = Choices(*f, f->twoLineRoute, f->step10000);
  int32_t points = 0;
  for (auto _ : state) {
    core::QuietJobSink sink;
    const route::RouteJobResult r = route::ProcessJob(c, sink);
    if (r.status != route::RouteJobStatus::kDone) {
      state.SkipWithError("the job did not run to its end");
      return;
    }
    points = r.table.Count();
  }
  // Reported so that a run shows whether the step really gave the intended number of points.
  state.counters["points"] = points;
}
// Wall time is the measure, since the CPU time of the calling thread would leave out the work of
// the other threads.
BENCHMARK(BM_RoutePoints)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same route resampled into 10,000 to 80,000 points on one thread: the
// cost of a point must not grow with the route's length.
void BM_RouteLength(benchmark::State& state) {
  Fixture* f = Prepare();
  if (!f) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  core::StudyThreads() = 1;
  const double points = double(state.range(0));
  // For 20,000 points the step is 58,180 / 19,999, about 2.91 m.
  const route::RouteJobChoices c = Choices(*f, f->twoLineRoute, RouteLengthMetres() / (points - 1));
  int32_t counted = 0;
  for (auto _ : state) {
    core::QuietJobSink sink;
    const route::RouteJobResult r = route::ProcessJob(c, sink);
    if (r.status != route::RouteJobStatus::kDone) {
      state.SkipWithError("the job did not run to its end");
      return;
    }
    counted = r.table.Count();
  }
  state.counters["points"] = counted;
  // The count is multiplied by the iterations, divided by the elapsed time and then inverted,
  // which gives seconds per point. A job of 2 s over 10,000 points would show 200 microseconds.
  state.counters["per_point"] = benchmark::Counter(counted, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_RouteLength)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RouteWholeJob(benchmark::State& state) {
  Fixture* f = Prepare();
  if (!f) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  core::StudyThreads() = static_cast<int>(state.range(0));
  // A step as long as the track's spacing: about one point a line.
  const route::RouteJobChoices c = Choices(*f, f->trackFile, RouteLengthMetres() / 9999);
  QImage strip(629, 281, QImage::Format_RGB32);
  int32_t points = 0;
  for (auto _ : state) {
    core::QuietJobSink sink;
    const route::RouteJobResult r = route::ProcessJob(c, sink);
    if (r.status != route::RouteJobStatus::kDone) {
      state.SkipWithError("the job did not run to its end");
      return;
    }
    route::RouteMapOptions o;
    o.blackBackground = true;
    o.drawPattern = true;
    const network::UnitRecord& central = network::NetworkState().Units[1];
    pictures::Picture& map = f->picture->Pic();
    // The map picture is shared and outlives the iteration, so it is reverted before the route is
    // drawn again.
    map.Revert();
    pictures::PictureSurface surface(map);
    // Uses the frame the job was given, so that the table's points and the drawing agree.
    route::DrawRouteOnMap(surface, c.frame, r.table, o, central.Longitude, central.Latitude);
    surface.Show();
    core::ImageCanvas canvas(strip);
    canvas.Hold();
    // The strip's full width follows from the point count, while the canvas covers only the 629
    // visible pixels, here from scroll position 0.
    route::RenderRouteStrip(canvas, r.table, {}, route::RouteStripWidth(629, r.table.Count()), 0);
    canvas.Release();
    points = r.table.Count();
  }
  state.counters["points"] = points;
}
BENCHMARK(BM_RouteWholeJob)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadNmeaLog(benchmark::State& state) {
  Fixture* f = Prepare();
  if (!f) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  route::RouteReadRequest read;
  read.path = f->nmeaLog;
  // Far coarser than the log's spacing: 58 km at 100 m leaves roughly 580 points of 99,999 lines,
  // so the time goes mainly into reading lines.
  read.stepMetres = 100;
  read.frame = studies::PictureFrameOf(f->picture->Overlays());
  int32_t points = 0;
  for (auto _ : state) {
    const route::RouteReadResult r = route::ReadRouteFile(read);
    if (r.status != route::RouteReadStatus::kRead) {
      state.SkipWithError("the log was not read");
      return;
    }
    points = r.columns.Count();
  }
  state.counters["points"] = points;
}
BENCHMARK(BM_ReadNmeaLog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StripRepaint(benchmark::State& state) {
  Fixture* f = Prepare();
  if (!f) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  core::StudyThreads() = 8;
  core::QuietJobSink sink;
  // Static because the library may call this function several times while it settles the iteration
  // count; the job then runs once, outside the timed loop, and the eight threads serve only that
  // run.
  static const route::RouteJobResult r = route::ProcessJob(Choices(*f, f->twoLineRoute, f->step10000), sink);
  QImage strip(629, 281, QImage::Format_RGB32);
  const int32_t width = route::RouteStripWidth(629, r.table.Count());
  route::RouteStripOptions o;
  o.showElevation = true;
  int32_t scroll = 0;
  for (auto _ : state) {
    core::ImageCanvas canvas(strip);
    canvas.Hold();
    route::RenderRouteStrip(canvas, r.table, o, width, scroll);
    canvas.Release();
    // Moves the view on so that successive repaints show different parts. With a width of 10,000
    // the offsets run 0, 977 and so on to 8793, then wrap to 9770 % 9371 = 399. The lower bound of
    // 1 avoids a division by zero when the strip is no wider than the view.
    scroll = (scroll + 977) % std::max(1, width - 629);
  }
}
BENCHMARK(BM_StripRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
