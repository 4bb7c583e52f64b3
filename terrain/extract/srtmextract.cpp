// SRTM extraction: whole-degree ".hgt" tiles, their third- and ninth-degree
// sub-tiles, local zipped tiles and, when allowed, tiles fetched from an SRTM
// server, resampled bilinearly onto the elevation grid.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "platform/archive.h"
#include "platform/internet.h"
#include "terrain/formats/directreaders.h"
#include "terrain/formats/hgt.h"
#include "terrain/internet/download.h"
#include "terrain/extract/extract.h"
#include "terrain/internet/internetservers.h"

namespace terrain {
namespace {

// Stored texts of the SRTM extraction.
// "SRTM file not found."
constexpr char kNotFoundHex[] =
    "0641062706CC06440020005300520054004D002006CC06270641062A002006460634062F002E";
// "UNZIP32 DLL: this file is not available "
constexpr char kNoUnzipHex[] =
    "0055004E005A004900500033003200200044004C004C0020062706CC064600200641062706CC06440020062F06310020062F0633062A0631063300200646064506CC062806270634062F0020";
// "The archive could not be unpacked: "
constexpr char kUnpackFailedHex[] =
    "06280633062A06470020064106340631062F06470020062806270632002006460634062F003A0020";

QString g_unpackFolderForTests;

constexpr int16_t kSrtmJobKind = 14;  // "extracting SRTM data ..."

// Every file of the folder matching name + "*.hgt" (without regard to case).
QStringList MatchingTiles(const QString& folder, const QString& name) {
  QStringList found;
  const QDir dir(core::FindFileNoCase(folder));
  if (!dir.exists()) return found;
  for (const QString& e : dir.entryList(QDir::Files)) {
    if (e.startsWith(name, Qt::CaseInsensitive) && e.endsWith(QLatin1String(hgt::kExtension), Qt::CaseInsensitive))
      found << dir.filePath(e);
  }
  return found;
}

void DeleteMatchingTiles(const QString& folder, const QString& name) {
  for (const QString& f : MatchingTiles(folder, name)) QFile::remove(f);
}

// The archive members worth writing for a tile: the tile and its sub-tiles.
platform::ArchiveMemberFilter TileMembers(const QString& name) {
  return [name](const QString& flat) { return hgt::IsFileOfTile(name, flat); };
}


bool Pump(core::JobSink& sink) {
  sink.Pump();
  return !sink.Stopped();
}

QString TempFolderPath() { return QDir::tempPath() + QLatin1Char('/'); }

// The folder the tiles are read from: the "srtm" subfolder of the folder
// (as ReaderFolder gives it) when it holds files, else that folder.
QString SrtmTileFolder(const QString& folder) {
  return core::FileExists(folder + QStringLiteral("srtm/*.*")) ? folder + QStringLiteral("srtm/") : folder;
}

// Whether the folder holds the tile unpacked, whole or in sub-tiles (the
// files ReadSrtmTileSet reads).
bool HasUnpackedTileSet(TileFolderListing& folder, const QString& name) {
  if (!folder.Find(name, hgt::WholeFileName(name)).isEmpty()) return true;
  for (const int parts : {3, 9})
    for (int p = 1; p <= parts; ++p)
      for (int q = 1; q <= parts; ++q)
        if (!folder.Find(name, hgt::SubTileFileName(name, parts, p, q)).isEmpty()) return true;
  return false;
}

// Why a tile file unpacked from an archive was not read, naming the archive
// (or the address it came from) and the member, for the missing-tile
// question: the unpacked file is gone by the time the question shows.
QString MemberNotReadReason(const QString& archive, const QString& unpacked) {
  const QString found = core::FindFileNoCase(unpacked);
  const QString why = TileNotReadReason(unpacked);
  const QString member = QFileInfo(found).fileName();
  return archive + QStringLiteral(": ") + member +
         (why.startsWith(found) ? why.mid(found.size()) : QStringLiteral(": ") + why);
}

}  // namespace

void SetSrtmUnpackFolderForTests(const QString& folder) { g_unpackFolderForTests = folder; }

TileFolderListing::TileFolderListing(const QString& folder) : folder_(folder) {}

const QHash<QString, QString>& TileFolderListing::Listing(const QString& subFolder) {
  auto it = folders_.find(subFolder);
  if (it != folders_.end()) return *it;
  QHash<QString, QString> names;
  QString path = core::FindFileNoCase(folder_);
  if (!subFolder.isEmpty()) {
    const QHash<QString, QString>& top = Listing(QString());
    const auto sub = top.find(subFolder.toLower());
    path = sub == top.end() ? QString() : *sub;
  }
  const QDir dir(path);
  if (!path.isEmpty() && dir.exists()) {
    ++listings_;
    // Of names that differ in case alone the first in name order is taken,
    // as FindFileNoCase takes it, on every file system.
    for (const QString& e :
         core::FolderEntryNames(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
      if (!names.contains(e.toLower())) names.insert(e.toLower(), dir.filePath(e));
  }
  return *folders_.insert(subFolder, names);
}

QString TileFolderListing::Find(const QString& tileName, const QString& file) {
  for (const QString& sub : {QString(), hgt::SortedFolder(tileName)}) {
    const QHash<QString, QString>& names = Listing(sub);
    const auto it = names.find(file.toLower());
    if (it != names.end() && QFileInfo(*it).isFile()) return *it;
  }
  return {};
}

bool ReadHgtFile(const QString& path, float x0, float y0, float stepX, float stepY, bool ninth, bool third,
                 core::JobSink& sink) {
  const QFileInfo info(path);
  if (!info.exists()) return false;
  const qint64 length = info.size();
  const int n = hgt::SamplesPerSide(length);
  if (!hgt::HoldsEverySample(length, n)) return false;
  if (n == 1201) {
    if (ninth) stepX *= 9, stepY *= 9;
    if (third) stepX *= 3, stepY *= 3;
  } else {
    stepX *= 3, stepY *= 3;
  }
  QFile file(path);
  if (!core::OpenRegularFile(file)) return false;

  ElevationGrid& grid = TerrainState().ElevationGrid;
  const int32_t X = grid.LastX(), Y = grid.LastY();
  const qint64 rowBytes = hgt::RowBytes(n);
  std::vector<unsigned char> rows(size_t(rowBytes) * 2);
  auto sample = [&](int row, int col) {  // row 0 or 1 of the buffer
    return int(hgt::Sample(rows.data() + size_t(row) * size_t(rowBytes) + size_t(col) * 2));
  };
  int64_t lastRead = -1000000;
  for (int32_t r = core::RoundHalfEven(std::max(0.0f, y0)); r <= Y; ++r) {
    const float d = (float(r) - y0) * stepY;
    int64_t e = int64_t(std::floor(d));
    float fy = d - float(e);
    // The tile's last sample row itself (fy 0) is taken from rows N-2 and N-1,
    // so a grid row lying exactly on the tile's south edge is written too.
    if (e == n - 1 && fy == 0) e = n - 2, fy = 1;
    if (e < 0) {
      if (!sink.Progress(r + 1)) break;
      continue;
    }
    if (e >= n - 1) break;
    if (e > lastRead) {
      if (!file.seek(e * rowBytes) || file.read(reinterpret_cast<char*>(rows.data()), rowBytes * 2) != rowBytes * 2)
        return false;  // a failing read ends this file
      lastRead = e;
    }
    for (int32_t c = core::RoundHalfEven(std::max(0.0f, x0)); c <= X; ++c) {
      const float g = (float(c) - x0) * stepX;
      int64_t h = int64_t(std::floor(g));
      float fx = g - float(h);
      if (h == n - 1 && fx == 0) h = n - 2, fx = 1;
      if (h >= n - 1) break;
      if (h < 0) continue;
      const int a = sample(0, int(h)), b = sample(0, int(h) + 1);
      const int c1 = sample(1, int(h)), d1 = sample(1, int(h) + 1);
      if (a < -999 || b < -999 || c1 < -999 || d1 < -999) continue;
      const double v = ((1 - fx) * a + fx * b) * (1 - fy) + fy * ((1 - fx) * c1 + fx * d1);
      grid.At(c, Y - r) = core::RoundHalfEven16(v);
    }
    if (!sink.Progress(r + 1)) break;
  }
  return true;
}

bool ReadSrtmTileSet(const QString& folder, const QString& name, float x0, float y0, float stepX, float stepY,
                     core::JobSink& sink) {
  TileFolderListing listing(folder);
  return ReadSrtmTileSet(listing, name, x0, y0, stepX, stepY, sink);
}

bool ReadSrtmTileSet(TileFolderListing& folder, const QString& name, float x0, float y0, float stepX, float stepY,
                     core::JobSink& sink, QStringList* notRead) {
  bool any = false;
  const QString whole = folder.Find(name, hgt::WholeFileName(name));
  if (!whole.isEmpty()) {
    any = true;
    if (!Pump(sink)) return false;
    if (!ReadHgtFile(whole, x0, y0, stepX, stepY, false, false, sink) && notRead) *notRead << whole;
  }
  // Third-degree sub-tiles ("P"), then ninth-degree ones ("T"): the finest
  // data present wins. Sub-tile (p, q) is the p-th part from the south and
  // the q-th from the west.
  for (const int parts : {3, 9}) {
    for (int p = 1; p <= parts; ++p)
      for (int q = 1; q <= parts; ++q) {
        if (!Pump(sink)) return false;
        const QString f = folder.Find(name, hgt::SubTileFileName(name, parts, p, q));
        if (f.isEmpty()) continue;
        any = true;
        if (!ReadHgtFile(f, x0 + (q - 1) * hgt::kBaseIntervals / stepX / parts,
                         y0 + (parts - p) * hgt::kBaseIntervals / stepY / parts, stepX, stepY, parts == 9,
                         parts == 3, sink) &&
            notRead)
          *notRead << f;
      }
  }
  return any;
}

bool ReadSrtmElevationAsExtracted(double latitude, double longitude, float& elevation, const QString& folderText) {
  const QString tileFolder = SrtmTileFolder(ReaderFolder(folderText, true));
  bool ok = ReadSrtmElevation(latitude, longitude, elevation, tileFolder);
  CloseSrtmReaderFile();
  if (ok || !std::isfinite(latitude) || !std::isfinite(longitude)) return ok;
  // The extraction reads a zipped tile only where no unpacked one is found.
  double lon = longitude;
  while (lon < -180) lon += 360;
  while (lon >= 180) lon -= 360;
  const QString name = hgt::TileName(int(std::floor(latitude)), int(std::floor(lon)));
  TileFolderListing tiles(tileFolder);
  if (HasUnpackedTileSet(tiles, name)) return false;
  const QString zip = tiles.Find(name, hgt::WholeFileName(name) + QStringLiteral(".zip"));
  if (zip.isEmpty() || !platform::CheckUnzipDll()) return false;
  const QTemporaryDir into(QDir::tempPath() + QStringLiteral("/zvsrtm-XXXXXX"));
  if (!into.isValid() || !platform::UnzipToFolder(zip, into.path() + QLatin1Char('/'), TileMembers(name))) return false;
  ok = ReadSrtmElevation(latitude, longitude, elevation, into.path());
  CloseSrtmReaderFile();
  return ok;
}

bool ExtractSrtm(const QString& folderText, bool keepCopy, core::JobSink& sink) {
  const InternetSettingsRecord& net = InternetSettings();
  if (keepCopy && net.SRTMinternet != kFetchNoKeep)
    keepCopy = core::GetFolderPart(folderText).toLower() == core::GetFolderPart(net.SRTMlocalPath).toLower();

  const MapEdges m = ComputeExtractionEdges();
  if (!UsableEdges(m)) return true;
  const float latSpan = m.LatN - m.LatS, lonSpan = m.LonE - m.LonW;
  const int latFrom = std::max(int(std::floor(m.LatS)), -90), latTo = std::min(int(std::floor(m.LatN)), 89);
  const int lonFrom = int(std::floor(m.LonW)), lonTo = int(std::floor(m.LonE));
  const float stepY = latSpan * hgt::kBaseIntervals / float(m.Y), stepX = lonSpan * hgt::kBaseIntervals / float(m.X);
  // One part a one-degree tile.
  const int32_t partCount = (latTo - latFrom + 1) * (lonTo - lonFrom + 1);
  int32_t partsDone = 0;
  sink.SetParts(partCount);
  sink.Begin(kSrtmJobKind);
  CloseSrtmReaderFile();

  const QString folder = ReaderFolder(folderText, true);
  const QString tileFolder = SrtmTileFolder(folder);
  // The job's own status text, followed by the tile count.
  const QString prefix = core::JobStatusText(kSrtmJobKind).trimmed();
  // The tile folder is listed once for the whole extraction.
  TileFolderListing tiles(tileFolder);
  // Local zipped tiles are unpacked into a folder of this run only.
  std::unique_ptr<QTemporaryDir> unpackDir;
  auto unpackFolder = [&]() -> QString {
    if (!g_unpackFolderForTests.isEmpty()) return ReaderFolder(g_unpackFolderForTests, true);
    if (!unpackDir) unpackDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zvsrtm-XXXXXX"));
    return unpackDir->isValid() ? unpackDir->path() + QLatin1Char('/') : TempFolderPath();
  };
  const bool usable = m.X > 0 && m.Y > 0 && std::isfinite(stepX) && std::isfinite(stepY) && stepX > 0 && stepY > 0;

  bool stopped = false;
  for (int i = latFrom; usable && i <= latTo && !stopped; ++i) {
    for (int j = lonFrom; j <= lonTo; ++j) {
      const QString progress = QStringLiteral(" %1/%2").arg(partsDone + 1).arg(partCount);
      sink.Status(prefix + progress);
      sink.Pump();
      // Where the tile's west and north edges fall among the grid's columns
      // and rows, fractions kept: taken down to whole cells, every cell held
      // the height of a place up to one cell away from its own.
      const float x0 = (float(j) - m.LonW) / lonSpan * float(m.X);
      const float y0 = (m.LatN - float(i) - 1) / latSpan * float(m.Y);
      const int wrapped = j > 179 ? j - 360 : (j < -180 ? j + 360 : j);
      const QString name = hgt::TileName(i, wrapped);

      QString unpackError;
      QStringList notRead;  // tile files there that could not be read
      bool noArchiveLayer = false;
      bool retry = false;
      ReadOrAskWhileMissing(
          [&] {
            unpackError.clear();
            notRead.clear();
            // After the missing-file question the user may have put the file in place.
            if (retry) tiles.Forget();
            retry = true;
            bool found = ReadSrtmTileSet(tiles, name, x0, y0, stepX, stepY, sink, &notRead);
            if (sink.Stopped()) return found;
            // A tile file there that could not be read (no read right, not a
            // tile's length) leaves a hole: asked about as a missing tile, the
            // question naming the file and why.
            if (!notRead.isEmpty()) return false;
            if (found) return true;
            // A local archive of the tile.
            const QString zip = tiles.Find(name, hgt::WholeFileName(name) + QStringLiteral(".zip"));
            if (!zip.isEmpty()) {
              if (!platform::CheckUnzipDll()) {
                noArchiveLayer = true;
                return true;
              }
              const QString into = unpackFolder();
              if (platform::UnzipToFolder(zip, into, TileMembers(name), &unpackError)) {
                // A member that could not be read (not a tile's length) is
                // no tile read: asked about as a missing tile, as a tile
                // file there that could not be read is.
                TileFolderListing unpacked(into);
                QStringList membersNotRead;
                ReadSrtmTileSet(unpacked, name, x0, y0, stepX, stepY, sink, &membersNotRead);
                if (!membersNotRead.isEmpty()) unpackError = MemberNotReadReason(zip, membersNotRead.first());
                DeleteMatchingTiles(into, name);
                if (membersNotRead.isEmpty()) return true;
              } else {
                DeleteMatchingTiles(into, name);
                unpackError = core::ResolveText(kUnpackFailedHex) + unpackError;
              }
              // Reported by name and treated as a missing tile; the other tiles go on.
              sink.Status(prefix + progress + QLatin1Char(' ') + unpackError);
            }
            if (!keepCopy) return false;
            QString local = net.SRTMlocalPath.trimmed().isEmpty() ? TempFolderPath()
                                                                 : ReaderFolder(net.SRTMlocalPath.trimmed(), true);
            bool deleteAfter = false;
            QString fetchedFrom;  // the address of a tile fetched now, as the questions show it
            QString fetchedInto;  // and the folder it was unpacked into
            if (MatchingTiles(local, name).isEmpty() && net.SRTMinternet < kLocalOnly) {
              if (!platform::CheckUnzipDll()) {
                noArchiveLayer = true;
                return true;
              }
              // A tile fetched only for this run goes into the run's own folder.
              if (net.SRTMinternet == kFetchNoKeep) local = unpackFolder();
              // The reserved temporary file is the archive itself, so nothing is left behind.
              const QString archive = core::MakeTempFileName(QStringLiteral("zip"));
              const QString url = SrtmServerFolder() + hgt::WholeFileName(name) + QStringLiteral(".zip");
              // The address as the questions name it: without a password it carries.
              const QString shownUrl = platform::AddressWithoutPassword(url);
              QString why;
              const int16_t got =
                  DownloadFile(url, archive, hgt::WholeFileName(name) + progress, false, true, false, sink, nullptr, &why);
              sink.Pump();
              // The bar counts tiles (or this tile's rows) again, the status its tile.
              ResumeJobAfterDownload(kSrtmJobKind, sink);
              if (!sink.Stopped()) sink.Status(prefix + progress);
              // The missing-tile question says what the server answered: a
              // server error or an error page is not a tile missing there.
              if (got != DownloadDone && !why.isEmpty()) unpackError = why;
              if (got == DownloadDone && !sink.Stopped()) {
                const QString sub = local + hgt::SortedFolder(name);
                const QString into =
                    QFileInfo(core::FindFileNoCase(sub)).isDir() ? core::FindFileNoCase(sub) + QLatin1Char('/') : local;
                found = platform::UnzipToFolder(archive, into, TileMembers(name), &unpackError);
                fetchedFrom = shownUrl;
                fetchedInto = into;
                // The archive is named by the address it came from: its
                // temporary file is gone by the time the reason is shown.
                if (!found) unpackError = core::ResolveText(kUnpackFailedHex) + unpackError.replace(archive, shownUrl);
                deleteAfter = net.SRTMinternet == kFetchNoKeep;
              }
              QFile::remove(archive);
            } else {
              found = !MatchingTiles(local, name).isEmpty();
            }
            if (sink.Stopped()) found = false;
            if (found) {
              // A file of the tile that could not be read leaves a hole, asked
              // about as a missing tile: a fetched one named by its address.
              TileFolderListing kept(local);
              QStringList keptNotRead;
              ReadSrtmTileSet(kept, name, x0, y0, stepX, stepY, sink, &keptNotRead);
              if (!keptNotRead.isEmpty() && !sink.Stopped()) {
                found = false;
                unpackError = fetchedFrom.isEmpty() ? TileNotReadReason(keptNotRead.first())
                                                    : MemberNotReadReason(fetchedFrom, keptNotRead.first());
                // A tile fetched now that cannot be read is not kept: kept,
                // it was read in place of the server's on every later run,
                // and Retry fetched nothing.
                if (!fetchedFrom.isEmpty()) DeleteMatchingTiles(fetchedInto, name);
              }
            }
            if (deleteAfter) {  // also what a failed unpack left behind
              DeleteMatchingTiles(local, name);
              DeleteMatchingTiles(local + hgt::SortedFolder(name) + QLatin1Char('/'), name);
            }
            return found;
          },
          [&] {
            QString prompt = core::ResolveText(kNotFoundHex) + QStringLiteral("\r\n") + (folder + name).toLower();
            if (!unpackError.isEmpty()) prompt += QStringLiteral("\r\n") + unpackError;
            // A tile folder this user may not read is no tile missing there.
            const QString whole = hgt::WholeFileName(name);
            return WithTileNotReadReason(
                prompt, notRead + QStringList{tileFolder + whole,
                                              tileFolder + hgt::SortedFolder(name) + QLatin1Char('/') + whole});
          },
          sink);
      if (noArchiveLayer) {
        sink.Message(core::ResolveText(kNoUnzipHex), core::vbOKOnly);
        sink.End();
        return true;
      }
      if (sink.Stopped()) {
        stopped = true;
        break;
      }
      ++partsDone;
      sink.PartDone();
    }
  }
  const bool result = !sink.Stopped();
  sink.End();
  return result;
}

}  // namespace terrain
