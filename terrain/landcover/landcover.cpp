#include "terrain/landcover/landcover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/folderlisting.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/texts.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/system.h"
#include "terrain/formats/directreaders.h"
#include "terrain/internet/download.h"
#include "terrain/internet/internetservers.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/ports.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace terrain {

namespace {

struct LandCoverReader {
  std::unique_ptr<QFile> file;  // LandCoverReaderFile
  double lastUse = 0;           // LandCoverReaderLastUse
  int32_t keyLatitude = 0;      // LandCoverReaderKey: whole degrees of the point it was opened for
  int32_t keyLongitude = 0;
  QString openedFor;            // LandCoverFile at the time it was opened
  int64_t openedLength = 0;     // the tile's length then, which its geometry was taken from
};

LandCoverReader& Reader() {
  static LandCoverReader r;
  return r;
}

bool EndsWithNoCase(const QString& text, const char* tail) {
  return text.right(3).toLower() == QLatin1String(tail);
}
bool IsImgFile(const QString& f) { return EndsWithNoCase(f, "img"); }
bool IsLcvFile(const QString& f) { return EndsWithNoCase(f, "lcv"); }
bool IsSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

QString WithSeparator(const QString& folder) {
  if (folder.isEmpty() || IsSeparator(folder.back())) return folder;
  return folder + QLatin1Char('\\');
}

QString TempFolder() { return WithSeparator(core::TempFolder()); }
// The folder where fetched tiles are kept: the local tile folder set in the
// download options, or the temporary folder when none is set.
QString LocalTileFolder(const InternetSettingsRecord& downloads) {
  return downloads.LCVlocalPath.isEmpty() ? TempFolder() : WithSeparator(downloads.LCVlocalPath);
}

bool PathExists(const QString& path) { return QFileInfo::exists(core::FindFileNoCase(path)); }

int32_t TileSideFromLength(int64_t length) {
  if (length > 3000000) return 3601;
  if (length < 30000) return 121;
  if (length < 300000) return 361;
  return 1201;
}

// A tile holds exactly the N x N bytes of the side its length window gives:
// a tile cut short (a broken download or copy) lies in the window of a
// smaller side, and its rows read by that side's layout are other cells'.
bool TileLengthIsWhole(int64_t length) {
  const int64_t n = TileSideFromLength(length);
  return length == n * n;
}

// The global file: 43200 columns by 21600 rows of one byte.
constexpr int64_t kImgLength = 43200LL * 21600;

// A source file the readers take: the global file of its one length, or a
// tile of N x N bytes. Any other is cut short or of another kind, and its
// bytes by the expected layout would be other cells' or none.
bool SourceLengthIsWhole(const QString& file) {
  const int64_t length = QFileInfo(core::FindFileNoCase(file)).size();
  return IsImgFile(file) ? length == kImgLength : TileLengthIsWhole(length);
}

// "the file is there but was not read: it is cut short or of another format"
constexpr char kTileNotReadHex[] =
    "0641062706CC0644002006470633062A00200648064406CC0020062E064806270646062F0647002006460634062F003A0020064606270642"
    "0635002006270633062A002006CC0627002006420627064406280020062F06CC06AF063106CC0020062F06270631062F";

// "these files hold land-cover classes outside the table (0 to 15); those
// cells were read as no class:"
constexpr char kClassesOutsideTableHex[] =
    "062706CC064600200641062706CC0644002006470627002006A90644062706330020067E06480634063400200632064506CC0646002006"
    "2806CC0631064806460020062706320020062C062F064806440020002800300020062A062700200031003500290020062F062706310646"
    "062F061B0020062206460020062E0627064606470020064706270020062806CC002006A90644062706330020062E064806270646062F06"
    "4700200634062F0646062F003A";

void SetImgGeometry() {
  LandCoverSourceGeometryRecord& g = LandCoverSourceGeometry();
  g.NorthLatitude = 90;
  g.WestLongitude = -180;
  g.CellsPerDegreeX = 120;
  g.CellsPerDegreeY = -120;
  g.Rows = 21600;
  g.Columns = 43200;
}

}  // namespace

LandCoverSourceGeometryRecord& LandCoverSourceGeometry() {
  static LandCoverSourceGeometryRecord g;
  return g;
}

QString LcvFileName(float latitude, float longitude) {
  const int32_t lat = static_cast<int32_t>(std::floor(latitude));
  int32_t lon = static_cast<int32_t>(std::floor(longitude));
  if (lon > 179) lon -= 360;
  if (lon < -180) lon += 360;
  return (QString(lat >= 0 ? QLatin1Char('N') : QLatin1Char('S')) +
          QStringLiteral("%1").arg(std::abs(lat), 2, 10, QLatin1Char('0')) +
          QString(lon >= 0 ? QLatin1Char('E') : QLatin1Char('W')) +
          QStringLiteral("%1").arg(std::abs(lon), 3, 10, QLatin1Char('0'))) +
         QStringLiteral(".lcv");
}

bool SetupLandCoverGrid() {
  const QString& file = TerrainState().LandCoverFile;
  if (IsImgFile(file)) {
    if (!core::FileExists(file) || !SourceLengthIsWhole(file)) return false;
    SetImgGeometry();
    return true;
  }
  const QString name = core::GetFileNamePart(file).toLower();
  // A folder pattern ("...\*.lcv") names no tile yet: the readers point the
  // file at a tile before they read, so the geometry is left as it is.
  if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) return true;
  if (!core::FileExists(file)) return true;
  if (name.size() < 7) return true;
  LandCoverSourceGeometryRecord& g = LandCoverSourceGeometry();
  const double west = core::LeadingNumber(name.mid(4, 3));
  const double north = core::LeadingNumber(name.mid(1, 2));
  g.WestLongitude = name[3] == QLatin1Char('e') ? west : -west;
  g.NorthLatitude = (name[0] == QLatin1Char('n') ? north : -north) + 1;
  const int64_t length = QFileInfo(core::FindFileNoCase(file)).size();
  if (!TileLengthIsWhole(length)) return false;
  const int32_t n = TileSideFromLength(length);
  g.CellsPerDegreeX = n - 1;
  g.CellsPerDegreeY = -(n - 1);
  g.Rows = n;
  g.Columns = n;
  return true;
}

QString LandCoverTilePath(const QString& tileName) {
  const QString& file = TerrainState().LandCoverFile;
  QString base = WithSeparator(core::GetFolderPart(file));
  const QString own = core::GetFileNamePart(file).left(3);
  if (base.size() >= 5 && IsSeparator(base.back()) && IsSeparator(base[base.size() - 5]) &&
      base.mid(base.size() - 4, 3).compare(own, Qt::CaseInsensitive) == 0)
    base.chop(4);
  if (PathExists(base + tileName.left(3))) base += tileName.left(3) + QLatin1Char('\\');
  return base + tileName;
}

QString LandCoverSourceFor(float latitude, float longitude) {
  const TerrainStateRecord& s = TerrainState();
  if (IsImgFile(s.LandCoverFile)) return core::FileExists(s.LandCoverFile) ? s.LandCoverFile : QString();
  const QString tile = LcvFileName(latitude, longitude);
  const QString beside = LandCoverTilePath(tile);
  if (core::FileExists(beside)) return beside;
  const InternetSettingsRecord& downloads = InternetSettings();
  const QString kept = LocalTileFolder(downloads) + tile;
  if (core::FileExists(kept)) return kept;
  // Fetched without keeping: the tile went to the temporary folder.
  const QString fetched = TempFolder() + tile;
  return downloads.LCVinternet == kFetchNoKeep && core::FileExists(fetched) ? fetched : QString();
}

uint8_t GetLandCoverClass(float latitude, float longitude) {
  uint8_t result = kNoLandCoverClass;
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 1000 ||
      std::fabs(longitude) > 100000)
    return result;
  while (longitude < -180) longitude += 360;
  while (longitude >= 180) longitude -= 360;
  TerrainStateRecord& s = TerrainState();
  LandCoverReader& r = Reader();
  // The open file serves every point of the same whole degree (the same tile).
  const int32_t keyLat = static_cast<int32_t>(std::floor(latitude));
  const int32_t keyLon = static_cast<int32_t>(std::floor(longitude));
  // A tile whose length changed while held (rewritten by another program,
  // perhaps at another resolution) is looked up again, with its geometry.
  const bool reuse = r.file && r.keyLatitude == keyLat && r.keyLongitude == keyLon && r.openedFor == s.LandCoverFile &&
                     r.file->size() == r.openedLength;
  if (!reuse) {
    r.keyLatitude = keyLat;
    r.keyLongitude = keyLon;
    r.file.reset();
    if (IsLcvFile(s.LandCoverFile)) s.LandCoverFile = LandCoverTilePath(LcvFileName(latitude, longitude));
    if (!SetupLandCoverGrid() || !core::FileExists(s.LandCoverFile)) return result;
    auto f = std::make_unique<QFile>(core::FindFileNoCase(s.LandCoverFile));
    if (!core::OpenRegularFile(*f)) return result;
    r.openedLength = f->size();
    r.file = std::move(f);
    r.openedFor = s.LandCoverFile;
  }
  r.lastUse = SecondsSinceMidnight();
  const LandCoverSourceGeometryRecord& g = LandCoverSourceGeometry();
  const double column = std::floor((longitude - g.WestLongitude) * g.CellsPerDegreeX);
  const double row = std::floor((latitude - g.NorthLatitude) * g.CellsPerDegreeY);
  if (column >= 0 && row >= 0 && column < g.Columns && row < g.Rows) {
    char byte = 0;
    const int64_t offset = static_cast<int64_t>(row) * g.Columns + static_cast<int64_t>(column);
    // A byte above 15 (a file of another classification) is no class, as
    // the grid's load holds it: read as it stood, the cursor named no class
    // and the link export printed it ("200") beside class 15's clutter.
    if (r.file->seek(offset) && r.file->read(&byte, 1) == 1)
      result = std::min(static_cast<uint8_t>(byte), kNoLandCoverClass);
  }
  return result;
}

bool ReadLandCoverBlock(LandCoverBlock& block, int16_t latitude, int16_t longitude) {
  TerrainStateRecord& s = TerrainState();
  const QString remembered = s.LandCoverFile;
  bool result = false;
  if (!IsImgFile(s.LandCoverFile)) {
    const QString tile = LcvFileName(latitude, longitude);
    s.LandCoverFile = s.LandCoverFile.isEmpty() ? TempFolder() + tile : LandCoverTilePath(tile);
  }
  if (SetupLandCoverGrid()) {
    int32_t lon = longitude;
    while (lon < -180) lon += 360;
    while (lon > 179) lon -= 360;
    CloseLandCoverReaderFile();
    QFile f(core::FindFileNoCase(s.LandCoverFile));
    if (core::FileExists(s.LandCoverFile) && core::OpenRegularFile(f)) {
      const LandCoverSourceGeometryRecord& g = LandCoverSourceGeometry();
      const double a = core::RoundHalfEvenReal(lon - g.WestLongitude);
      const double b = core::RoundHalfEvenReal(latitude + 1 - g.NorthLatitude);
      const int64_t x0 = static_cast<int64_t>(std::floor(a * g.CellsPerDegreeX));
      const int64_t y0 = static_cast<int64_t>(std::floor(b * g.CellsPerDegreeY));
      if (x0 >= 0 && x0 <= g.Columns - g.CellsPerDegreeX && y0 >= 0 && y0 < g.Rows + g.CellsPerDegreeY) {
        const int32_t n = core::RoundHalfEven(g.CellsPerDegreeX + 1);
        std::vector<uint32_t> pixels(static_cast<size_t>(n) * n, 0);
        QByteArray row(n, 0);
        result = n > 0;
        // The global file's rows run round the earth: the block east of
        // 179 E ends on the first column of each row (180 W), not on the
        // next row's.
        const int64_t beforeRowEnd = std::min<int64_t>(n, g.Columns - x0);
        for (int32_t i = 0; i < n && result; ++i) {
          const int64_t rowStart = (y0 + i) * g.Columns;
          if (!f.seek(rowStart + x0) || f.read(row.data(), beforeRowEnd) != beforeRowEnd ||
              (beforeRowEnd < n && (!f.seek(rowStart) || f.read(row.data() + beforeRowEnd, n - beforeRowEnd) !=
                                                               n - beforeRowEnd))) {
            result = false;
            break;
          }
          for (int32_t j = 0; j < n; ++j) {
            const uint32_t c = GetLandCoverColor(static_cast<uint8_t>(row[j]));
            pixels[static_cast<size_t>(i) * n + j] = ColorBlue(c) | (ColorGreen(c) << 8) | (ColorRed(c) << 16);
          }
        }
        if (result) {
          block.n = n;
          block.pixels.swap(pixels);
        }
      }
    }
  }
  s.LandCoverFile = remembered;
  return result;
}

int64_t LoadLandCoverTile(int16_t latitude, int16_t longitude, core::JobSink& sink) {
  CloseLandCoverReaderFile();
  TerrainStateRecord& s = TerrainState();
  LandCoverGrid& grid = s.LandCoverGrid;
  const int32_t nx = s.ElevationGrid.LastX();
  const int32_t ny = s.ElevationGrid.LastY();
  if (nx < 1 || ny < 1 || !grid.SameSize(nx + 1, ny + 1)) return 0;
  const double lon0 = s.MapCorners.Lon[0], lon2 = s.MapCorners.Lon[2];
  const double lat0 = s.MapCorners.Lat[0], lat2 = s.MapCorners.Lat[2];
  const double dLon = (lon2 - lon0) / nx;
  const double dLat = (lat0 - lat2) / ny;
  if (!(dLon > 0) || !(dLat > 0)) return 0;
  const int32_t xLo = static_cast<int32_t>(std::floor(std::max((longitude - lon0) / dLon, 0.0)));
  const int32_t xHi = static_cast<int32_t>(std::floor(std::min((longitude + 1 - lon0) / dLon + 1, double(nx))));
  const int32_t yLo = static_cast<int32_t>(std::floor(std::max((latitude - lat2) / dLat, 0.0)));
  const int32_t yHi = static_cast<int32_t>(std::floor(std::min((latitude + 1 - lat2) / dLat + 1, double(ny))));
  if (xLo > xHi || yLo > yHi) return 0;

  if (!SetupLandCoverGrid()) {
    for (int32_t y = yLo; y <= yHi; ++y)
      for (int32_t x = xLo; x <= xHi; ++x)
        if (grid.At(x, y) == 0) grid.At(x, y) = kNoLandCoverClass;
    return 0;
  }
  QFile f(core::FindFileNoCase(s.LandCoverFile));
  if (!core::OpenRegularFile(f)) return 0;
  const LandCoverSourceGeometryRecord& g = LandCoverSourceGeometry();
  if (g.Columns <= 0 || g.Rows <= 0) return 0;
  QByteArray buffer(g.Columns, 0);
  int64_t lastRowRead = -1;
  int64_t outsideTable = 0;
  for (int32_t y = yHi; y >= yLo; --y) {
    const double nodeLat = lat2 + y * dLat;
    const double sourceRow = std::floor((nodeLat - g.NorthLatitude) * g.CellsPerDegreeY);
    if (sourceRow >= 0 && sourceRow < g.Rows) {
      const int64_t srow = static_cast<int64_t>(sourceRow);
      bool haveRow = srow <= lastRowRead && srow == lastRowRead;
      if (srow > lastRowRead) {
        haveRow = f.seek(srow * g.Columns) && f.read(buffer.data(), g.Columns) == g.Columns;
        lastRowRead = haveRow ? srow : lastRowRead;
      }
      if (haveRow) {
        for (int32_t x = xLo; x <= xHi; ++x) {
          double nodeLon = lon0 + x * dLon;
          if (nodeLon >= 180) nodeLon -= 360;
          if (nodeLon < -180) nodeLon += 360;
          const double sourceColumn = std::floor((nodeLon - g.WestLongitude) * g.CellsPerDegreeX);
          if (sourceColumn >= 0 && sourceColumn < g.Columns) {
            // A byte above 15 is no class of the table (a file of another
            // classification): it is held as no class.
            uint8_t cls = static_cast<uint8_t>(buffer[static_cast<qsizetype>(sourceColumn)]);
            if (cls > kNoLandCoverClass) {
              cls = kNoLandCoverClass;
              ++outsideTable;
            }
            grid.At(x, y) = cls;
          }
        }
      }
    }
    sink.Pump();
    if (sink.Stopped()) break;
  }
  return outsideTable;
}

LandCoverTileRange TilesOfMap(const MapCorners& corners) {
  LandCoverTileRange range;
  const double north = corners.Lat[0], south = corners.Lat[2], west = corners.Lon[0], east = corners.Lon[2];
  if (!std::isfinite(north) || !std::isfinite(south) || !std::isfinite(west) || !std::isfinite(east)) return range;
  // Bounded before the whole-degree casts, which could not hold any number.
  auto wholeDegree = [](double v) { return static_cast<int32_t>(std::floor(std::clamp(v, -1.0e6, 1.0e6))); };
  range.North = std::min(wholeDegree(north), 89);
  range.South = std::max(wholeDegree(south), -90);
  range.West = wholeDegree(west);
  range.East = std::min(wholeDegree(east), range.West + 359);
  return range;
}

bool LoadLandCover(core::JobSink& sink) {
  TerrainStateRecord& s = TerrainState();
  if (s.UseLandCover == 0) {
    s.LandCoverGrid.Resize(1, 1);
    return false;
  }
  const QString remembered = s.LandCoverFile;
  ComputeMapCorners(s.MapRecord);
  const LandCoverTileRange tiles = TilesOfMap(s.MapCorners);
  const int32_t latN = tiles.North, latS = tiles.South, lonW = tiles.West, lonE = tiles.East;
  const int32_t tileCount = tiles.Count();
  s.LandCoverGrid.Resize(s.ElevationGrid.width(), s.ElevationGrid.height());
  sink.Begin(5);  // "extracting clutter data ..."
  sink.SetMaximum(static_cast<float>(tileCount));

  const Ports& services = TerrainPorts();
  const InternetSettingsRecord& downloads = InternetSettings();
  // With fetching off nothing is written into the tile folders meanwhile:
  // each is listed once for all tiles (a whole-world map visits 64,800, and
  // each listed the tile and local folders again). A fetched tile is written
  // into them, so with fetching on every lookup lists afresh.
  std::optional<core::FolderListingScope> listings;
  if (downloads.LCVinternet >= kLocalOnly) listings.emplace();
  int32_t done = 0;
  bool stopped = false;
  QStringList refused;       // tiles there whose length is no tile's
  QStringList outsideTable;  // files holding bytes above 15
  for (int32_t lat = latN; lat >= latS && !stopped; --lat) {
    for (int32_t lon = lonW; lon <= lonE; ++lon) {
      s.LandCoverFile = remembered;
      if (!IsImgFile(s.LandCoverFile)) {
        const QString tile = LcvFileName(static_cast<float>(lat), static_cast<float>(lon));
        s.LandCoverFile = LandCoverTilePath(tile);
        if (!core::FileExists(s.LandCoverFile)) {
          s.LandCoverFile = LocalTileFolder(downloads) + tile;
          if (!core::FileExists(s.LandCoverFile) && downloads.LCVinternet < 2) {
            if (downloads.LCVinternet == 0) s.LandCoverFile = TempFolder() + tile;
            const QString archive = core::MakeTempFileName(QStringLiteral("zip"));
            const QString server = LandCoverServerFolder();  // the typed folder or a mirror, ending in "/"
            if (!services.UnzipToFolder || !services.DownloadFile) {
              QFile::remove(archive);
            } else {
              const int16_t got = services.DownloadFile(
                  server + tile + QStringLiteral(".zip"), archive,
                  tile + QLatin1Char(' ') + QString::number(done + 1) + QLatin1Char('/') + QString::number(tileCount),
                  sink);
              sink.Pump();
              // The bar counts tiles again, not against the download's 100.
              ResumeJobAfterDownload(5, sink);
              sink.SetMaximum(static_cast<float>(tileCount));
              if (sink.Stopped()) {
                QFile::remove(archive);
                stopped = true;
                break;
              }
              // Only the tile itself is unpacked: the archive's other
              // members would land among the held tiles, a member under
              // another tile's name over that tile.
              if (got == 1) services.UnzipToFolder(archive, core::GetFolderPart(s.LandCoverFile), tile);
              QFile::remove(archive);
            }
          }
        }
      }
      if (core::FileExists(s.LandCoverFile)) {
        const int64_t outside = LoadLandCoverTile(static_cast<int16_t>(lat), static_cast<int16_t>(lon), sink);
        // The global file serves every degree in turn: it is named once.
        const QString shown = QDir::toNativeSeparators(s.LandCoverFile);
        auto add = [&shown](QStringList& files) {
          if (files.isEmpty() || files.back() != shown) files << shown;
        };
        if (!SourceLengthIsWhole(s.LandCoverFile)) add(refused);
        if (outside > 0) add(outsideTable);
      }
      if (sink.Stopped()) {
        stopped = true;
        break;
      }
      ++done;
      sink.ShowProgress(static_cast<float>(done));
    }
  }
  s.LandCoverFile = remembered;
  const bool result = !sink.Stopped();
  sink.End();
  // Their cells hold no class rather than another tile's layout; the user
  // is told which files, the first of them and how many more.
  auto tell = [&sink](const char* textHex, const QStringList& files) {
    if (files.isEmpty()) return;
    constexpr qsizetype kNamedAtMost = 10;
    QString names = QStringList(files.mid(0, kNamedAtMost)).join(QStringLiteral("\r\n"));
    if (files.size() > kNamedAtMost) names += QStringLiteral("\r\n... (+%1)").arg(files.size() - kNamedAtMost);
    sink.Message(core::ResolveText(textHex) + QStringLiteral("\r\n") + names, core::vbExclamation);
  };
  tell(kTileNotReadHex, refused);
  tell(kClassesOutsideTableHex, outsideTable);
  return result;
}

int64_t HoldClassesOutsideTableAsNoClass(LandCoverGrid& grid) {
  int64_t held = 0;
  for (size_t i = 0; i < grid.size(); ++i) {
    uint8_t& cls = grid.data()[i];
    if (cls > kNoLandCoverClass) {
      cls = kNoLandCoverClass;
      ++held;
    }
  }
  return held;
}

QString ClassesOutsideTableMessage(const QString& file) {
  return core::ResolveText(kClassesOutsideTableHex) + QStringLiteral("\r\n") + file;
}

void RefreshLandCover(bool force) {
  TerrainStateRecord& s = TerrainState();
  if (s.UseLandCover == 0) return;
  if (force || s.LandCoverGrid.LastX() != s.ElevationGrid.LastX() ||
      s.LandCoverGrid.LastY() != s.ElevationGrid.LastY()) {
    core::CurrentJobUi().ClearPictureOverlays();
    core::JobControlSink sink;
    LoadLandCover(sink);
  }
}

void CloseLandCoverReaderFile() { Reader().file.reset(); }

void CloseIdleLandCoverReaderFile(double now) {
  LandCoverReader& r = Reader();
  if (r.file && std::fabs(now - r.lastUse) > 5) r.file.reset();
}

QString OpenLandCoverReaderFile() { return Reader().file ? Reader().file->fileName() : QString(); }

}  // namespace terrain
