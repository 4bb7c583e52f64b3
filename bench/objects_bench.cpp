// The map objects. The vector overlay's twenty F/L patterns over a 2 x 2
// tile tree of 200,000 points (areas, masked areas and lines) on an
// off-screen 500 x 500 picture window; 5,000 labels of a label file; the
// object editor loading a 100,000-point track; the KML scan of a 10 MB file;
// the object folders of a whole-earth map.
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "core/folderlisting.h"
#include "core/jobsink.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "overlays/labelfile.h"
#include "overlays/objecteditor.h"
#include "overlays/vectorobjects.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"

namespace {

// Times drawing, loading and scanning of map objects on generated input. TrackHead and TrackPoints
// make the text of a track file and Write stores it in a temporary folder, before the timed loop
// starts. The drawing cases need App first, because a picture window cannot exist without the
// application, and then give the window a size and corner coordinates that decide which objects
// fall on it. The two that search a tile tree also point the program folder at the temporary root
// and clear it at the end.
QApplication& App() { return bench::OffscreenApplication("objects_bench"); }

// The parent folders are made first, since QFile creates the file but not its folders.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// The last header line states the number of points, so callers must append TrackPoints with the
// same count.
QByteArray TrackHead(int width, int color, int count) {
  return "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in metre\r\nReserved 3\r\n0," +
         QByteArray::number(width) + "," + QByteArray::number(color) + ",x\r\n" + QByteArray::number(count) + "\r\n";
}

// count points in rings (areas) or lines of 100 points, wandering over the
// tile whose south-west corner is (lon0, lat0).
QByteArray TrackPoints(double lon0, double lat0, int count, int seed) {
  QByteArray out;
  // A row such as 47.12345,10.12345,0,0 with its line end takes 23 bytes, so 28 per point avoids
  // regrowing.
  out.reserve(count * 28);
  for (int i = 0; i < count; ++i) {
    const int ring = i / 100, k = i % 100;
    // The multipliers scatter the rings, and the offsets keep them inside the tile: centres lie
    // 0.05 to about 0.94 degrees from its corner, and the radii are at most 0.04. Ring 1 with seed
    // 0 gets 37 / 97, a longitude of lon0 + 0.393.
    const double cx = lon0 + 0.05 + 0.9 * ((ring * 37 + seed * 11) % 97) / 97.0;
    const double cy = lat0 + 0.05 + 0.9 * ((ring * 53 + seed * 7) % 89) / 89.0;
    const double a = k * 6.283185307179586 / 100;
    // Latitude comes before longitude. The third field is 1 on the first point of each 100, which
    // marks where a new ring starts: point 200 carries 1, point 201 carries 0.
    out += QByteArray::number(cy + 0.03 * std::sin(a), 'f', 5) + ',' +
           QByteArray::number(cx + 0.04 * std::cos(a), 'f', 5) + (k == 0 ? ",1,0\r\n" : ",0,0\r\n");
  }
  return out;
}

void BM_DrawVectorObjectsTileTree(benchmark::State& state) {
  App();
  QTemporaryDir root;
  const char* files[] = {"F0-wood.plt", "F1m-lake.plt", "L0-road.plt", "L1-river.plt", "L2-rail.plt"};
  // Counts files across all tiles, so that each gets its own colour and ring places.
  int seed = 0;
  for (int lon : {9, 10})
    for (int lat : {47, 48})
      for (const char* name : files) {
        const bool area = name[0] == 'F';
        // Longitude is padded to three digits: tile 9, 47 becomes object/E009/N47.
        const QString path = root.path() + QStringLiteral("/object/E%1/N%2/").arg(lon, 3, 10, QLatin1Char('0')).arg(lat) +
                             QLatin1String(name);
        Write(path, TrackHead(area ? 1 : 2, 0x00A0FF + seed * 999, 10000) + TrackPoints(lon, lat, 10000, seed));
        ++seed;
      }
  core::SetProgramFolderForTests(root.path());
  core::ProgramSettings().ObjectDrive = root.path();
  std::unique_ptr<pictures::frmPic> owned(pictures::CreatePictureWindow());
  pictures::frmPic& picture = *owned;
  picture.Picture1->SetDrawingSize(500, 500);
  picture.Pic().Pictype = 1;
  // The frame is centred on 10 E, 48 N, where the four tiles meet, so each of them covers a
  // quarter of the picture.
  picture.Pic().lon1 = picture.Pic().lon4 = 9.5f, picture.Pic().lon2 = picture.Pic().lon3 = 10.5f;
  picture.Pic().lat1 = picture.Pic().lat2 = 48.5f, picture.Pic().lat3 = picture.Pic().lat4 = 47.5f;
  core::QuietJobSink sink;
  for (auto _ : state) {
    // Only F0, F1, L0, L1 and L2 have files here; the other fifteen patterns measure a search that
    // finds nothing.
    for (int d = 0; d <= 9; ++d) {
      overlays::DrawVectorObjects(&picture.Overlays(), QStringLiteral("F%1*.plt").arg(d), -1, 0, sink);
      overlays::DrawVectorObjects(&picture.Overlays(), QStringLiteral("L%1*.plt").arg(d), 0, 0, sink);
    }
    benchmark::DoNotOptimize(picture.Picture1->Image().constBits());
  }
  // The temporary folder is deleted on return, so the program folder must not go on naming it.
  core::SetProgramFolderForTests(QString());
}
BENCHMARK(BM_DrawVectorObjectsTileTree)->Unit(benchmark::kMillisecond);

// The object patterns of a map picture of the whole earth, as the map
// drawing runs them (20 F/L patterns and the label files in one listing
// scope): 65,160 tile folders looked for in each, four of which exist with
// small files.
void BM_DrawObjectsWholeEarth(benchmark::State& state) {
  App();
  QTemporaryDir root;
  int seed = 0;
  for (int lon : {9, 10})
    for (int lat : {47, 48})
      for (const char* name : {"F0-wood.plt", "L1-river.plt"}) {
        const QString path = root.path() + QStringLiteral("/object/E%1/N%2/").arg(lon, 3, 10, QLatin1Char('0')).arg(lat) +
                             QLatin1String(name);
        // Eight files of 200 points keep the drawing small, leaving the folder search as the main
        // load.
        Write(path, TrackHead(1, 0x00A0FF + seed * 999, 200) + TrackPoints(lon, lat, 200, seed));
        ++seed;
      }
  core::SetProgramFolderForTests(root.path());
  core::ProgramSettings().ObjectDrive = root.path();
  std::unique_ptr<pictures::frmPic> owned(pictures::CreatePictureWindow());
  pictures::frmPic& picture = *owned;
  picture.Picture1->SetDrawingSize(720, 360);
  picture.Pic().Pictype = 1;
  picture.Pic().lon1 = picture.Pic().lon4 = -180.0f, picture.Pic().lon2 = picture.Pic().lon3 = 180.0f;
  picture.Pic().lat1 = picture.Pic().lat2 = 90.0f, picture.Pic().lat3 = picture.Pic().lat4 = -90.0f;
  core::QuietJobSink sink;
  for (auto _ : state) {
    // Opened inside the loop, so the 21 patterns of one pass share the scope but nothing is
    // carried over from an earlier pass.
    core::FolderListingScope listings;
    for (int d = 0; d <= 9; ++d) {
      overlays::DrawVectorObjects(&picture.Overlays(), QStringLiteral("F%1*.plt").arg(d), -1, 0, sink);
      overlays::DrawVectorObjects(&picture.Overlays(), QStringLiteral("L%1*.plt").arg(d), 0, 0, sink);
    }
    // No .dat file was written, so this adds only the search.
    overlays::DrawVectorObjects(&picture.Overlays(), QStringLiteral("*.dat"), 0, 0, sink);
    benchmark::DoNotOptimize(picture.Picture1->Image().constBits());
  }
  core::SetProgramFolderForTests(QString());
}
BENCHMARK(BM_DrawObjectsWholeEarth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawLabels5000(benchmark::State& state) {
  App();
  QTemporaryDir dir;
  QByteArray labels = "Zavrel Labels\r\n";
  // 71 and 67 share no factor, so the first 4,757 labels all have different places, and all lie
  // inside the frame set below. Label 100 becomes FF,47.90845,9.99254,Place 100,0,-1.
  for (int i = 0; i < 5000; ++i)
    labels += "FF," + QByteArray::number(47.5 + (i % 71) / 71.0, 'f', 5) + "," +
              QByteArray::number(9.5 + (i % 67) / 67.0, 'f', 5) + ",Place " + QByteArray::number(i) + "," +
              QByteArray::number(i % 5) + (i % 2 ? ",FFFFFF\r\n" : ",-1\r\n");
  const QString path = dir.filePath(QStringLiteral("labels.dat"));
  Write(path, labels);
  std::unique_ptr<pictures::frmPic> owned(pictures::CreatePictureWindow());
  pictures::frmPic& picture = *owned;
  picture.Picture1->SetDrawingSize(500, 500);
  picture.Pic().Pictype = 1;
  picture.Pic().lon1 = picture.Pic().lon4 = 9.5f, picture.Pic().lon2 = picture.Pic().lon3 = 10.5f;
  picture.Pic().lat1 = picture.Pic().lat2 = 48.5f, picture.Pic().lat3 = picture.Pic().lat4 = 47.5f;
  for (auto _ : state) {
    overlays::DrawLabelFile(&picture.Overlays(), path);
    benchmark::DoNotOptimize(picture.Picture1->Image().constBits());
  }
}
BENCHMARK(BM_DrawLabels5000)->Unit(benchmark::kMillisecond);

void BM_EditorLoad100000Points(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("long.plt"));
  Write(path, TrackHead(1, 255, 100000) + TrackPoints(9, 47, 100000, 1));
  // Saved here and put back after the loop, so that loading cannot leave a changed object drive to
  // later benchmarks.
  const QString drive = core::ProgramSettings().ObjectDrive;
  for (auto _ : state) {
    // A new editor for each pass, so every load starts from an empty one.
    overlays::ObjectEditor editor;
    if (!editor.Load(path, {}, nullptr)) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(editor.lines.size());
  }
  core::ProgramSettings().ObjectDrive = drive;
}
BENCHMARK(BM_EditorLoad100000Points)->Unit(benchmark::kMillisecond);

void BM_KmlScan10MB(benchmark::State& state) {
  QByteArray kml = "<?xml version=\"1.0\"?><kml><Document>";
  int element = 0;
  // The size is checked only between tracks, so the text ends slightly over 10 MB with its last
  // element whole. A track is about 11.6 kB, which gives roughly 900 of them.
  while (kml.size() < 10 * 1024 * 1024) {
    kml += "<Placemark><name>Track " + QByteArray::number(element) + "</name><LineString><coordinates>\n";
    for (int i = 0; i < 500; ++i)
      kml += QByteArray::number(9 + (element % 100) / 100.0 + i * 1e-5, 'f', 6) + "," +
             QByteArray::number(47 + i * 1e-5, 'f', 6) + "," + QByteArray::number(400 + i % 50) + " ";
    kml += "\n</coordinates></LineString></Placemark>";
    ++element;
  }
  kml += "</Document></kml>";
  for (auto _ : state) {
    const QStringList points = overlays::KmlPointLines(kml, {});
    benchmark::DoNotOptimize(points.size());
  }
}
BENCHMARK(BM_KmlScan10MB)->Unit(benchmark::kMillisecond);

// The object folders of a map of the whole earth: two folders and 65,160
// one-degree tile folders, each listed once (built for every pattern a map
// drawing searches).
void BM_ObjectFoldersWholeEarth(benchmark::State& state) {
  // The order is west, east, south, north.
  const overlays::GeoBox earth{-180.0f, 180.0f, -90.0f, 90.0f};
  for (auto _ : state) {
    const QStringList folders =
        overlays::VectorObjectFolders(QStringLiteral("/data/maps"), QStringLiteral("/opt/zv"), &earth);
    benchmark::DoNotOptimize(folders.size());
  }
}
BENCHMARK(BM_ObjectFoldersWholeEarth)->Unit(benchmark::kMillisecond);

}  // namespace
