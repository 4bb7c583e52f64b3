// Feeds arbitrary bytes to the land-cover readers: as an LCV tile (under a
// name taken from the input, of every side length) or as the global IMG file.
// Point look-ups and the colour block of a degree must neither crash nor read
// outside the file.
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "terrain/landcover/landcover.h"
#include "terrain/terrainstate.h"
#include "testsupport/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  terrain::CloseLandCoverReaderFile();
  QDir folder(dir.path());
  for (const QString& old : folder.entryList(QDir::Files)) folder.remove(old);

  fuzzsupport::Reader in(data, size);
  const uint8_t shape = in.Take<uint8_t>();
  const float lat = in.Take<float>(), lon = in.Take<float>();
  // Seven characters of the tile name, as a user's setting may give them.
  QString name;
  for (int i = 0; i < 7; ++i) {
    const char c = char(in.Take<uint8_t>() % 64 + '0');
    name += (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') ? QLatin1Char('_') : QLatin1Char(c);
  }
  const bool img = shape & 1;
  const qint64 lengths[] = {121 * 121, 361 * 361, 1201 * 1201, 3601 * 3601, 0, 30000, 3000001, 121 * 121 - 1};
  const qint64 length = img ? ((shape & 2) ? 43200LL * 21600 : 0) : lengths[(shape >> 1) & 7];
  const QString file = folder.filePath(img ? QStringLiteral("world.img") : name + QStringLiteral(".lcv"));
  if (!fuzzsupport::WriteFile(file, in.Rest(), in.RestSize(), length)) return 0;

  terrain::TerrainStateRecord& s = terrain::TerrainState();
  s.LandCoverFile = file;
  terrain::SetupLandCoverGrid();
  terrain::GetLandCoverClass(lat, lon);
  s.LandCoverFile = file;
  terrain::GetLandCoverClass(47.5f, 9.5f);
  s.LandCoverFile = file;
  terrain::LandCoverBlock block;
  // The block's corner is a whole degree, as the land-cover picture asks for it.
  const auto degree = [](float v) { return std::isfinite(v) ? int16_t(std::clamp(v, -1000.0f, 1000.0f)) : int16_t(0); };
  terrain::ReadLandCoverBlock(block, degree(lat), degree(lon));
  if (block.n < 0 || block.pixels.size() != size_t(block.n) * size_t(block.n)) __builtin_trap();
  terrain::CloseLandCoverReaderFile();
  return 0;
}
