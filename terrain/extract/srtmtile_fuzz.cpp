// Feeds arbitrary bytes to the SRTM readers as a tile (whole, third- or
// ninth-degree, of every length class): the extraction onto a small grid and
// the direct point reader must neither crash nor write outside the grid.
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "terrain/formats/directreaders.h"
#include "terrain/extract/extract.h"
#include "terrain/internet/internetservers.h"
#include "terrain/terrainstate.h"
#include "testsupport/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  QDir folder(dir.path());
  for (const QString& old : folder.entryList(QDir::Files)) folder.remove(old);
  terrain::CloseDirectReaderFiles();

  fuzzsupport::Reader in(data, size);
  const uint8_t shape = in.Take<uint8_t>();
  const float pointLat = in.Take<float>(), pointLon = in.Take<float>();
  const char* const names[] = {"N47E009.hgt", "N47E009P23.hgt", "N47E009T58.hgt", "n47e009.HGT"};
  const qint64 lengths[] = {2LL * 1201 * 1201, 2LL * 3601 * 3601, 0, 2LL * 1201 * 1201 - 1};
  if (!fuzzsupport::WriteFile(folder.filePath(QString::fromLatin1(names[shape & 3])), in.Rest(), in.RestSize(),
                              lengths[(shape >> 2) & 3]))
    return 0;

  // A map over the tile, a part of it, or across its corner.
  terrain::TerrainStateRecord& s = terrain::TerrainState();
  s.IgnoreMissingFiles = -1;
  terrain::InternetSettings().SRTMinternet = terrain::kLocalOnly;  // never the network
  s.ElevationGrid.Resize(17, 13);
  const float sizes[] = {60, 20, 3, 110};
  s.MapRecord.CentreLatitude = (shape & 0x40) ? 47.5f : 47.02f;
  s.MapRecord.CentreLongitude = (shape & 0x40) ? 9.5f : 9.03f;
  s.MapRecord.SizeKm = sizes[(shape >> 4) & 3];
  core::QuietJobSink sink;
  terrain::ExtractSrtm(dir.path(), false, sink);
  core::JobState() = 0;

  float elevation = 0;
  terrain::ReadSrtmElevation(pointLat, pointLon, elevation, dir.path());
  terrain::ReadSrtmElevation(47.0 + (shape / 256.0), 9.0 + ((shape * 7) % 256) / 256.0, elevation, dir.path());
  terrain::CloseDirectReaderFiles();
  return 0;
}
