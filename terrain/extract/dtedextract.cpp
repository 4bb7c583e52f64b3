// DTED extraction: for every one-degree cell touching the map, the cell's file
// under the layer folder is handed to the maker's library, which resamples
// it onto the grid. The cell's edges are placed at the exact fraction of a
// grid column and row where they fall: taken to whole cells, as the library's
// getdted takes them, the map lay up to a cell west and south of its place.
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

// The whole degrees from the equator of a cell's south edge as its user
// header gives them (latitude of origin DDDMMSSH); -1 when the file holds no
// user header.
int HeaderAbsLatitude(const QString& path) {
  QFile file;
  if (!core::OpenRegularFile(file, path)) return -1;
  const QByteArray uhl = file.read(dted::kUhlLatitudeOrigin + 3);
  if (uhl.size() < dted::kUhlLatitudeOrigin + 3 || !uhl.startsWith("UHL")) return -1;
  int degrees = 0;
  for (int i = 0; i < 3; ++i) {
    const char d = uhl[dted::kUhlLatitudeOrigin + i];
    if (d < '0' || d > '9') return -1;
    degrees = degrees * 10 + (d - '0');
  }
  return degrees;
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

  const auto getdtedat = ZV_MAKER_ENTRY(getdtedat);
  const bool usable = m.X > 0 && m.Y > 0 && lonSpan > 0 && latSpan > 0;
  const double ySamples = usable ? double(latSpan) * dted::LatitudeIntervals(1) / m.Y : 0;
  const QString base = DtedBase(folderText);

  for (int lon = lonFrom; usable && lon <= lonTo; ++lon) {
    bool stop = false;
    for (int lat = latFrom; lat <= latTo; ++lat) {
      sink.Pump();
      const double colOffset = (lon - double(m.LonW)) / lonSpan * m.X;
      const double rowOffset = (lat - double(m.LatS)) / latSpan * m.Y;
      const double xSamples = double(lonSpan) * dted::LongitudeIntervals(std::abs(lat), 1) / m.X;
      int wrapped = lon;
      if (wrapped > 179) wrapped -= 360;
      if (wrapped < -180) wrapped += 360;
      const QString lonFolder = base + QStringLiteral("/dted/") + dted::LongitudeFolder(wrapped);
      const QString latName = dted::LatitudeName(lat);
      // The header describes the file whatever its name: the second naming
      // form needs no flag of its own.
      const QString candidates[] = {
          lonFolder + QLatin1Char('/') + dted::FileName(lat, 2),
          lonFolder + QLatin1Char('/') + dted::FileName(lat, 1),
          lonFolder + QStringLiteral("0000/") + latName + QStringLiteral("0000.dt1"),
          lonFolder + QLatin1Char('/') + dted::FileName(lat, 0),
      };
      ReadOrAskWhileMissing(
          [&] {
            for (const QString& c : candidates) {
              if (!core::FileExists(c)) continue;
              if (!getdtedat) continue;  // the library cannot be called: like a missing file
              ZvGrid grid = LibraryGridView();
              const QString found = core::FindFileNoCase(c);
              const QByteArray path = QFile::encodeName(found);
              // The library spreads a cell's longitude lines by the zone of
              // its header's latitude: a cell filed under a latitude of
              // another zone is given its steps in that zone, so that it
              // spans the degree of its name as the point reader reads it.
              const int headerLat = HeaderAbsLatitude(found);
              const double cellXSamples =
                  headerLat >= 0 ? double(lonSpan) * dted::LongitudeIntervals(headerLat, 1) / m.X : xSamples;
              if (getdtedat(&grid, path.constData(), colOffset, rowOffset, cellXSamples, ySamples) !=
                  kZvTileUnreadable)
                return true;
            }
            return false;
          },
          [&] {
            // A cell that is there but was refused (cut short, no permission)
            // is said with its reason under the question.
            return WithTileNotReadReason(core::ResolveText(kNotFoundHex) + QStringLiteral("\r\n") +
                                             (lonFolder + QLatin1Char('/') + latName + QStringLiteral(".dt0/1/2")).toLower(),
                                         {candidates[0], candidates[1], candidates[2], candidates[3]});
          },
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
