// DTED extraction: for every one-degree cell touching the map, the cell's file
// under the layer folder is handed to the maker's library, which resamples
// it onto the grid.
#include <QFile>

#include <cmath>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/texts.h"
#include "terrain/formats/directreaders.h"
#include "terrain/extract/extract.h"
#include "terrain/libraryrecords.h"
#include "terrain/formats/dted.h"
#include "zvwdlx32/tiles.h"

namespace terrain {
namespace {

// "DTED file not found."
constexpr char kNotFoundHex[] =
    "0641062706CC064400200044005400450044002006CC06270641062A002006460634062F002E";

// The folder that holds "dted": a drive letter gets ":", a trailing separator
// goes, and a folder that is itself "dted" is replaced by its parent.
QString DtedBase(const QString& folderText) {
  QString f = ReaderFolder(folderText, false);
  if (f.endsWith(QLatin1Char('\\')) || f.endsWith(QLatin1Char('/'))) f.chop(1);
  if (f.size() > 5) {
    const QString tail = f.right(5).toLower();
    if (tail == QLatin1String("\\dted") || tail == QLatin1String("/dted")) f.chop(5);
  }
  return f;
}

}  // namespace

bool ExtractDted(const QString& folderText, core::JobSink& sink) {
  const MapEdges m = ComputeExtractionEdges();
  if (!UsableEdges(m)) return true;
  const int lonFrom = int(std::floor(m.LonW)), lonTo = int(std::floor(m.LonE));
  const int latFrom = std::max(int(std::floor(m.LatS)), -90), latTo = std::min(int(std::floor(m.LatN)), 89);
  sink.SetParts((lonTo - lonFrom + 1) * (latTo - latFrom + 1));  // one part a one-degree cell
  const float lonSpan = m.LonE - m.LonW, latSpan = m.LatN - m.LatS;
  sink.Begin(6);  // "extracting DTED data ..."
  CloseDtedReaderFile();

  const auto getdted = ZV_MAKER_ENTRY(getdted);
  const bool usable = m.X > 0 && m.Y > 0 && lonSpan > 0 && latSpan > 0;
  const float ySamples = usable ? latSpan * dted::LatitudeIntervals(1) / float(m.Y) : 0;
  const QString base = DtedBase(folderText);

  for (int lon = lonFrom; usable && lon <= lonTo; ++lon) {
    bool stop = false;
    for (int lat = latFrom; lat <= latTo; ++lat) {
      sink.Pump();
      const int32_t colOffset = int32_t(std::floor((float(lon) - m.LonW) / lonSpan * float(m.X)));
      const int32_t rowOffset = int32_t(std::floor((float(lat) - m.LatS) / latSpan * float(m.Y)));
      const float xSamples = lonSpan * float(dted::LongitudeIntervals(std::abs(lat), 1)) / float(m.X);
      int wrapped = lon;
      if (wrapped > 179) wrapped -= 360;
      if (wrapped < -180) wrapped += 360;
      const QString lonFolder = base + QStringLiteral("/dted/") + dted::LongitudeFolder(wrapped);
      const QString latName = dted::LatitudeName(lat);
      const struct { QString path; int32_t flag; } candidates[] = {
          {lonFolder + QLatin1Char('/') + dted::FileName(lat, 2), 0},
          {lonFolder + QLatin1Char('/') + dted::FileName(lat, 1), 0},
          {lonFolder + QStringLiteral("0000/") + latName + QStringLiteral("0000.dt1"), -1},
          {lonFolder + QLatin1Char('/') + dted::FileName(lat, 0), 0},
      };
      ReadOrAskWhileMissing(
          [&] {
            for (const auto& c : candidates) {
              if (!core::FileExists(c.path)) continue;
              if (!getdted) continue;  // the library cannot be called: like a missing file
              ZvGrid grid = LibraryGridView();
              const QByteArray path = QFile::encodeName(core::FindFileNoCase(c.path));
              if (getdted(&grid, path.constData(), c.flag, colOffset, rowOffset, xSamples, ySamples) !=
                  kZvTileUnreadable)
                return true;
            }
            return false;
          },
          [&] { return core::ResolveText(kNotFoundHex) + QStringLiteral("\r\n") + (lonFolder + QLatin1Char('/') + latName + QStringLiteral(".dt0/1/2")).toLower(); },
          sink);
      if (sink.Stopped()) {
        stop = true;
        break;
      }
      sink.PartDone();
    }
    if (stop) break;
  }
  const bool result = !sink.Stopped();
  sink.End();
  return result;
}

}  // namespace terrain
