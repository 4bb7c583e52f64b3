// Feeds arbitrary bytes to the global 30-arc-second reader as a tile of
// either row count (or of a length that fits neither): the extraction onto a
// small grid must neither crash nor write outside the grid.
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "terrain/extract/extract.h"
#include "terrain/terrainstate.h"
#include "testsupport/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  QDir folder(dir.path());
  for (const QString& old : folder.entryList(QDir::Files)) folder.remove(old);

  fuzzsupport::Reader in(data, size);
  const uint8_t shape = in.Take<uint8_t>();
  // Tile "g" holds 47.5 N 9.5 E (the second band, third column); "a" the north-west.
  const bool north = shape & 1;
  const qint64 lengths[] = {2LL * 10800 * 4800, 2LL * 10800 * 6000, 100000000, 0};
  if (!fuzzsupport::WriteFile(folder.filePath(north ? QStringLiteral("a10g") : QStringLiteral("g10g")), in.Rest(),
                              in.RestSize(), lengths[(shape >> 1) & 3]))
    return 0;

  terrain::TerrainStateRecord& s = terrain::TerrainState();
  s.IgnoreMissingFiles = -1;
  s.ElevationGrid.Resize(13, 9);
  const float sizes[] = {200, 15, 1, 2500};
  s.MapRecord.CentreLatitude = north ? 80.0f : 47.5f;
  s.MapRecord.CentreLongitude = north ? -170.0f : 9.5f;
  s.MapRecord.SizeKm = sizes[(shape >> 3) & 3];
  core::QuietJobSink sink;
  terrain::ExtractGlobal30(dir.path(), sink);
  core::JobState() = 0;
  return 0;
}
