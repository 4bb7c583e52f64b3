// Feeds arbitrary bytes to the GTOPO30 readers as a tile (ordinary or polar,
// of every length class): the extraction through the maker's library onto a
// small grid and the direct point reader must neither crash nor write outside
// the grid.
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/makerlib.h"
#include "terrain/formats/directreaders.h"
#include "terrain/extract/extract.h"
#include "terrain/terrainstate.h"
#include "testsupport/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  static const bool library = [] {
    core::MakerLibrary::Instance().SetLibraryPathForTests(fuzzsupport::MakerLibraryPath());
    return true;
  }();
  (void)library;
  terrain::CloseDirectReaderFiles();
  QDir(dir.filePath(QStringLiteral("t"))).removeRecursively();

  fuzzsupport::Reader in(data, size);
  const uint8_t shape = in.Take<uint8_t>();
  const float pointLat = in.Take<float>(), pointLon = in.Take<float>();
  // The tile of a map at 47.5 N 9.5 E, or the polar one of a map at 70 S 10 E.
  const bool polar = shape & 1;
  const QString name = polar ? QStringLiteral("W000S60") : QStringLiteral("W020N90");
  const qint64 lengths[] = {polar ? 2LL * 7200 * 3600 : 2LL * 4800 * 6000, 0, 57000000, 2LL * 4800 * 6000 - 1};
  const QString folder = dir.filePath(QStringLiteral("t/") + name);
  if (!QDir().mkpath(folder) ||
      !fuzzsupport::WriteFile(folder + QLatin1Char('/') + name + QStringLiteral(".dem"), in.Rest(), in.RestSize(),
                              lengths[(shape >> 1) & 3]))
    return 0;

  terrain::TerrainStateRecord& s = terrain::TerrainState();
  s.IgnoreMissingFiles = -1;
  s.ElevationGrid.Resize(15, 11);
  const float sizes[] = {300, 20, 2, 1500};
  s.MapRecord.CentreLatitude = polar ? -70.0f : 47.5f;
  s.MapRecord.CentreLongitude = polar ? 10.0f : 9.5f;
  s.MapRecord.SizeKm = sizes[(shape >> 3) & 3];
  core::QuietJobSink sink;
  terrain::ExtractGtopo30(dir.filePath(QStringLiteral("t")), sink);
  core::JobState() = 0;

  float elevation = 0;
  const QString root = dir.filePath(QStringLiteral("t"));
  terrain::ReadGtopo30Elevation(pointLat, pointLon, elevation, root);
  terrain::ReadGtopo30Elevation(polar ? -70.0 : 47.5, polar ? 10.0 : 9.5, elevation, root);
  terrain::CloseDirectReaderFiles();
  return 0;
}
