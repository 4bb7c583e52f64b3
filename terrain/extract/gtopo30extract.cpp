// GTOPO30 extraction: the tiles of the fixed GTOPO30 tile grid that cover the
// map are handed to the maker's library, which resamples them onto the grid.
#include <QFile>

#include <cmath>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "terrain/formats/directreaders.h"
#include "terrain/formats/gtopo30.h"
#include "terrain/extract/extract.h"
#include "terrain/libraryrecords.h"
#include "zvwdlx32/tiles.h"

namespace terrain {
namespace {

// "GTOPO30 file not found."
constexpr char kNotFoundHex[] =
    "0641062706CC0644002000470054004F0050004F00330030002006CC06270641062A002006460634062F002E";

}  // namespace

bool ExtractGtopo30(const QString& folderText, core::JobSink& sink) {
  sink.Begin(2);  // "extracting GTOPO30 data ..."
  CloseGtopo30ReaderFile();
  const MapEdges m = ComputeExtractionEdges();
  if (!UsableEdges(m)) {
    sink.End();
    return true;
  }
  const double lonSpan = double(m.LonE) - m.LonW, latSpan = double(m.LatN) - m.LatS;
  const bool usable = m.X > 0 && m.Y > 0 && lonSpan > 0 && latSpan > 0;
  const double colsPerDeg = usable ? m.X / lonSpan : 0, rowsPerDeg = usable ? m.Y / latSpan : 0;
  const double xs = usable ? lonSpan / m.X * gtopo30::kSamplesPerDegree : 0;
  const double ys = usable ? latSpan / m.Y * gtopo30::kSamplesPerDegree : 0;
  const auto gettopo30 = ZV_MAKER_ENTRY(gettopo30);
  const QString folder = ReaderFolder(folderText, true);

  // The tile row that holds the north edge; a map reaching beyond the pole
  // starts with the northernmost row (there is none above it).
  int t = std::min(90, gtopo30::BandTopAt(m.LatN));
  bool stop = !usable;
  while (!stop && t > std::max(-90.0f, m.LatS)) {
    const bool polar = gtopo30::IsPolarBand(t);
    const int width = gtopo30::TileDegrees(t);
    int w0 = gtopo30::TileWestAt(m.LonW, t);
    while (w0 < m.LonE) {
      // Where the tile's west and north edges fall among the grid's columns
      // and rows, fractions kept, so each cell takes the height of its own place.
      const double colOffset = (w0 - double(m.LonW)) * colsPerDeg;
      sink.Pump();
      const double rowOffset = (double(m.LatN) - t) * rowsPerDeg;
      int w = w0;  // the tile name takes the wrapped west edge
      while (w > 179) w -= 360;
      while (w < -180) w += 360;
      const QString path = gtopo30::TileFile(folder, gtopo30::TileName(w, t));
      ReadOrAskWhileMissing(
          [&] {
            if (!gettopo30 || !core::FileExists(path)) return false;
            ZvGrid grid = LibraryGridView();
            const QByteArray p = QFile::encodeName(core::FindFileNoCase(path));
            const bool read = gettopo30(&grid, p.constData(), colOffset, rowOffset, xs, ys, polar ? 1 : 0) != kZvTileUnreadable;
            sink.Pump();
            return read;
          },
          [&] {
            return WithTileNotReadReason(core::ResolveText(kNotFoundHex) + QStringLiteral("\r\n") + path.toLower(), {path});
          },
          sink);
      if (sink.Stopped()) {
        stop = true;
        break;
      }
      w0 += width;
    }
    t -= gtopo30::kBandDegrees;
  }
  const bool result = !sink.Stopped();
  sink.End();
  return result;
}

}  // namespace terrain
