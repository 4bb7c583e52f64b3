// Feeds arbitrary map geometry (centre, size, cell counts) to the extraction:
// values that are not finite numbers in their range are refused before the
// map is touched; the others extract from a small SRTM tile without crashing,
// running away or writing outside the grid.
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/settings.h"
#include "terrain/extract/extract.h"
#include "terrain/internet/internetservers.h"
#include "terrain/mapfile.h"
#include "terrain/terrainstate.h"
#include "testsupport/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  static const bool ready = [] {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    core::MakerLibrary::Instance().SetLibraryPathForTests(fuzzsupport::MakerLibraryPath());
    core::SetMessageSink([](const QString&, int32_t) { return core::vbIgnore; });
    // A whole SRTM tile with a gentle slope.
    QByteArray tile(2 * 1201 * 1201, '\0');
    for (int i = 0; i < 1201 * 1201; ++i) tile[2 * i + 1] = char(i % 200);
    return fuzzsupport::WriteFile(dir.filePath(QStringLiteral("N47E009.hgt")),
                                  reinterpret_cast<const uint8_t*>(tile.constData()), size_t(tile.size()));
  }();
  if (!ready) return 0;

  fuzzsupport::Reader in(data, size);
  terrain::TerrainStateRecord& s = terrain::TerrainState();
  s.PendingMapRecord.CentreLongitude = in.Take<float>();
  s.PendingMapRecord.CentreLatitude = in.Take<float>();
  s.PendingMapRecord.SizeKm = in.Take<float>();
  terrain::ExtractionRequest r;
  r.nx = in.Take<int32_t>();
  r.ny = in.Take<int32_t>();
  const uint8_t layer = in.Take<uint8_t>();
  // The memory and time a real map may take are not what is tested here:
  // big grids are only checked, and so are maps of continental size, which
  // rightly visit thousands of tiles (refused geometry is extracted: it must
  // be refused at once).
  if (std::abs(int64_t(r.nx)) > 300 || std::abs(int64_t(r.ny)) > 300) {
    terrain::MapCorners corners;
    terrain::MapGeometryFault(s.PendingMapRecord, corners, r.nx, r.ny);
    return 0;
  }
  if (std::isfinite(s.PendingMapRecord.SizeKm) && s.PendingMapRecord.SizeKm > 300 &&
      s.PendingMapRecord.SizeKm <= terrain::kMaxMapSizeKm)
    return 0;
  // Nor maps a few hundred km wide near a pole, which span many degrees of
  // longitude and so many tiles: the width is bounded in degrees too.
  const double latitude = s.PendingMapRecord.CentreLatitude, sizeKm = s.PendingMapRecord.SizeKm;
  if (std::isfinite(latitude) && std::isfinite(sizeKm) && std::fabs(latitude) < 90 && sizeKm > 0 &&
      sizeKm / (111.0 * std::cos(latitude * 3.14159265358979 / 180)) > 8)
    return 0;
  const int16_t types[] = {terrain::kLayerSrtm, terrain::kLayerGtopo30, terrain::kLayerGlobe30, terrain::kLayerBil};
  r.layerTypes[0] = types[layer & 3];
  r.layerFolders[0] = dir.path();
  r.ignoreMissing = true;
  s.UseLandCover = 0;
  s.NoDataElevation = 0;
  terrain::InternetSettings().SRTMinternet = terrain::kLocalOnly;  // never the network
  core::QuietJobSink sink;
  terrain::RunMapExtraction(r, sink);
  core::JobState() = 0;
  return 0;
}
