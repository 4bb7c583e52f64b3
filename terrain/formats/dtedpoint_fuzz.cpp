// Feeds arbitrary bytes to the DTED point reader as a cell of level 0, 1 or
// 2 (a file whose length the reader takes as that level, in the longitude
// folder or under "dted/"), then reads points in and around the cell: the
// reader must neither crash nor read outside the file.
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "terrain/formats/directreaders.h"
#include "testsupport/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  terrain::CloseDirectReaderFiles();
  QDir(dir.path()).removeRecursively();
  QDir().mkpath(dir.path());

  fuzzsupport::Reader in(data, size);
  const uint8_t shape = in.Take<uint8_t>();
  const float pointLat = in.Take<float>(), pointLon = in.Take<float>();
  // Lengths the reader takes as level 0 and 1, a level 2 one, and one it refuses.
  const qint64 lengths[] = {6001 + 37 * qint64(shape >> 4), 600001 + 911 * qint64(shape >> 4), 6000001, 5000};
  const char* const levels[] = {"N47.dt0", "N47.dt1", "N47.dt2", "N47.dt1"};
  const int kind = shape & 3;
  const QString folder = dir.path() + ((shape & 4) ? QStringLiteral("/dted/E009") : QStringLiteral("/E009"));
  QDir().mkpath(folder);
  if (!fuzzsupport::WriteFile(folder + QLatin1Char('/') + QString::fromLatin1(levels[kind]), in.Rest(), in.RestSize(),
                              lengths[kind]))
    return 0;

  float elevation = 0;
  terrain::ReadDtedElevation(pointLat, pointLon, elevation, dir.path());
  // The cell's corners and edges, and a point of the body.
  for (const double lat : {47.0, 47.5, 47.999999, 48.0})
    for (const double lon : {9.0, 9.25, 9.999999})
      terrain::ReadDtedElevation(lat, lon, elevation, dir.path());
  terrain::ReadDtedElevation(47.0 + (shape / 256.0), 9.0 + ((shape * 7) % 256) / 256.0, elevation, dir.path());
  terrain::CloseDirectReaderFiles();
  return 0;
}
