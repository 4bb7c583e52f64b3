#include "terrain/formats/directreaders.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/paths.h"
#include "core/rounding.h"
#include "core/system.h"
#include "terrain/formats/dted.h"
#include "terrain/formats/gtopo30.h"
#include "terrain/formats/hgt.h"
#include "terrain/landcover/landcover.h"
#include "terrain/terrainstate.h"

namespace terrain {
namespace {

constexpr float kNoElevation = -5000;
constexpr double kIdleSeconds = 5;

std::function<double()>& ClockOverride() {
  static std::function<double()> clock;
  return clock;
}

// One open file of a reader and the time it was last used. Samples are read
// through a window of the file kept in memory and filled with a positioned
// read, never through a memory map: another program may cut the file short
// while it is held (a copy over it empties it first), and a mapped page past
// the new end would end the program with a bus error. Consecutive samples
// nearly always fall in the window, so a sample still costs two copies. Each
// fill first checks that the file still has the length it was opened with,
// which the geometry was taken from; a file found changed is stale, and its
// reader looks it up again.
struct OpenFile {
  static constexpr int64_t kWindowBytes = 256 * 1024;
  std::unique_ptr<QFile> file;
  int64_t size = 0;
  double lastUse = 0;
  bool stale = false;
  std::vector<char> window;
  int64_t windowStart = 0, windowLength = 0;

  bool IsOpen() const { return file != nullptr; }
  void Close() {
    size = 0;
    stale = false;
    windowStart = windowLength = 0;
    file.reset();
  }
  bool Open(const QString& path) {
    Close();
    auto f = std::make_unique<QFile>(path);
    if (!core::OpenRegularFile(*f)) return false;
    size = f->size();
    file = std::move(f);
    Touch();
    return true;
  }
  void Touch() { lastUse = SecondsSinceMidnight(); }
  // The window around the byte offset, holding n bytes from it.
  bool Fill(int64_t offset, int64_t n) {
    struct stat st;
    if (::fstat(file->handle(), &st) != 0 || st.st_size != size) {
      stale = true;
      windowLength = 0;
      return false;
    }
    const int64_t length = std::min(size, std::max(kWindowBytes, n));
    // Most of the window lies the way the samples move (a profile runs on
    // in one direction), an eighth (32 KiB, more than the widest row) behind
    // them, so that the sample pair of the next row is still inside; a first
    // fill is centred on the offset.
    int64_t start = offset - length / 2;
    if (windowLength > 0) start = offset < windowStart ? offset + n - length * 7 / 8 : offset - length / 8;
    start = std::clamp(start, int64_t(0), size - length);
    window.resize(size_t(length));
    int64_t done = 0;
    while (done < length) {
      const ssize_t got = ::pread(file->handle(), window.data() + done, size_t(length - done), off_t(start + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {  // cut short meanwhile
        windowLength = 0;
        return false;
      }
      done += got;
    }
    windowStart = start;
    windowLength = length;
    return true;
  }
  // n bytes at the byte offset.
  bool Read(int64_t offset, char* out, int64_t n) {
    if (!file || offset < 0 || offset > size - n) return false;
    Touch();
    if ((offset < windowStart || offset + n > windowStart + windowLength) && !Fill(offset, n)) return false;
    std::memcpy(out, window.data() + (offset - windowStart), size_t(n));
    return true;
  }
  // Two consecutive 16-bit samples at the byte offset.
  bool ReadPair(int64_t offset, char out[4]) { return Read(offset, out, 4); }
  QString Name() const { return file ? file->fileName() : QString(); }
};

// A read that found its file changed since the open is made once more,
// which looks the file up again.
template <typename Caches, typename Read>
bool ReadLookingUpAgainWhenStale(const Caches& caches, Read read) {
  const bool ok = read();
  return ok || !caches.last || !caches.last->open.stale ? ok : read();
}

enum SrtmKind { kWholeTile = 0, kThirdTile = 1, kNinthTile = 2 };

// What a reader's last lookup of its tile found, beside the open file: with
// several layers the samples of a tile missing from the top layer would
// otherwise look the top folder up again at every sample. A tile found
// missing stays missing for the same key until the idle time has passed
// since the lookup, so one copied in meanwhile is found soon. A file found
// but refused (cut short, of no known length) is looked up again at the
// next sample, as before, since another program may be rewriting it.
struct LookupAnswer {
  bool missing = false;
  double lookedUpAt = 0;
  double lastUse = 0;
  void Found() { missing = false; }
  void LookingUp() {
    missing = true;
    lookedUpAt = SecondsSinceMidnight();
  }
  bool StillMissing() const { return missing && std::fabs(SecondsSinceMidnight() - lookedUpAt) <= kIdleSeconds; }
};

// Whether the cache's answer for its key still holds: its file open and
// unchanged, or the tile found missing a moment ago.
template <typename Cache>
bool AnswerHolds(const Cache& c) {
  return c.open.IsOpen() ? !c.open.stale : c.answer.StillMissing();
}

// One cache a layer: each folder keeps its own, so layers read in turn do
// not drop each other's tile. A folder not held takes a free slot or the one
// used longest ago.
template <typename Cache>
struct Caches {
  std::array<Cache, kElevationLayerCount> slots;
  Cache* last = nullptr;
  Cache& For(const QString& folder) {
    Cache* pick = nullptr;
    for (Cache& c : slots)
      if (c.keySet && c.folder == folder) pick = &c;
    if (!pick) {
      pick = &slots[0];
      for (Cache& c : slots) {
        if (!c.keySet) {
          pick = &c;
          break;
        }
        if (c.answer.lastUse < pick->answer.lastUse) pick = &c;
      }
      pick->keySet = false;
      pick->open.Close();
    }
    pick->answer.lastUse = SecondsSinceMidnight();
    last = pick;
    return *pick;
  }
  void Close() {
    for (Cache& c : slots) {
      c.open.Close();
      c.keySet = false;
      c.answer = LookupAnswer();
    }
  }
  QString LastName() const { return last ? last->open.Name() : QString(); }
};

struct SrtmCache {
  bool keySet = false;
  QString folder;
  int32_t ilat = 0, ilon = 0, rT = 0, cT = 0, rP = 0, cP = 0;
  SrtmKind kind = kWholeTile;
  int32_t N = 0;
  OpenFile open;
  LookupAnswer answer;
};

struct DtedCache {
  bool keySet = false;
  QString folder;
  int32_t ilat = 0, ilon = 0;
  int32_t lonIntervals = 0;  // longitude intervals of the cell (lines less one)
  int32_t latIntervals = 0;  // latitude intervals of the cell (points a line less one)
  OpenFile open;
  LookupAnswer answer;
};

struct Gtopo30Cache {
  bool keySet = false;
  QString folder;
  int32_t top = 0, west = 0;
  int32_t columns = 0, rows = 0;
  OpenFile open;
  LookupAnswer answer;
};

Caches<SrtmCache>& Srtm() {
  static Caches<SrtmCache> c;
  return c;
}
Caches<DtedCache>& Dted() {
  static Caches<DtedCache> c;
  return c;
}
Caches<Gtopo30Cache>& Gtopo30() {
  static Caches<Gtopo30Cache> c;
  return c;
}

int64_t& LookupCount() {
  static int64_t n = 0;
  return n;
}

QString WithSeparator(const QString& folder) {
  if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('\\');
}

// The real path of a file whose name matches without regard to case; empty
// when there is none.
QString ExistingFile(const QString& path) {
  ++LookupCount();
  const QString found = core::FindFileNoCase(path);
  return QFileInfo(found).isFile() ? found : QString();
}

// Positions far outside the earth would overflow the whole-degree casts.
bool Plausible(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) < 1000 &&
         std::fabs(longitude) < 100000;
}

// The counts of longitude lines and latitude points in a DTED cell's user
// header, as intervals; false when the header does not give them or the file
// cannot hold that many records.
bool DtedHeaderIntervals(OpenFile& open, int32_t* lonIntervals, int32_t* latIntervals) {
  char uhl[dted::kUhlLatitudePoints + 4];
  if (!open.Read(0, uhl, sizeof uhl) || std::memcmp(uhl, "UHL", 3) != 0) return false;
  auto count = [&uhl](int at) {
    int v = 0;
    for (int i = at; i < at + 4; ++i) {
      if (uhl[i] < '0' || uhl[i] > '9') return -1;
      v = v * 10 + (uhl[i] - '0');
    }
    return v;
  };
  const int lines = count(dted::kUhlLongitudeLines), points = count(dted::kUhlLatitudePoints);
  if (lines < 2 || points < 2 || open.size < dted::kHeaderBytes + lines * dted::RecordBytes(points)) return false;
  *lonIntervals = lines - 1;
  *latIntervals = points - 1;
  return true;
}

double Clamp01(double v) { return v < 0 ? 0 : (v > 0.999999 ? 0.999999 : v); }

// Bilinear elevation from the samples of two rows, each pair west then east
// (SRTM and GTOPO30 rows run west to east); false when one is a void.
bool InterpolateRows(int16_t (*sample)(const char*), const char north[4], const char south[4], double fx,
                     double fy, float& elevation) {
  const double s00 = sample(north), s10 = sample(north + 2);
  const double s01 = sample(south), s11 = sample(south + 2);
  if (s00 < -4999 || s10 < -4999 || s01 < -4999 || s11 < -4999) return false;
  elevation = static_cast<float>(((1 - fx) * s00 + fx * s10) * (1 - fy) + fy * ((1 - fx) * s01 + fx * s11));
  return elevation > kNoElevation;
}

}  // namespace

double SecondsSinceMidnight() {
  if (ClockOverride()) return ClockOverride()();
  // Read at every sample: the local time of day costs a look at the time
  // zone each call, which would outweigh the sample itself. Only differences
  // of this clock are used, so a monotonic clock folded into a day serves.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::fmod(std::chrono::duration<double>(now).count(), 86400.0);
}

void SetReaderClockForTests(std::function<double()> clock) { ClockOverride() = std::move(clock); }

namespace {
bool ReadSrtmElevationOnce(double latitude, double longitude, float& elevation, const QString& folderText) {
  elevation = kNoElevation;
  if (!Plausible(latitude, longitude)) return false;
  const QString folder = WithSeparator(folderText);
  while (longitude < -180) longitude += 360;
  while (longitude >= 180) longitude -= 360;
  const int32_t ilat = static_cast<int32_t>(std::floor(latitude));
  const int32_t ilon = static_cast<int32_t>(std::floor(longitude));
  const int32_t rT = static_cast<int32_t>(std::floor((latitude - ilat) * 9)) + 1;
  const int32_t cT = static_cast<int32_t>(std::floor((longitude - ilon) * 9)) + 1;
  const int32_t rP = static_cast<int32_t>(std::floor((latitude - ilat) * 3)) + 1;
  const int32_t cP = static_cast<int32_t>(std::floor((longitude - ilon) * 3)) + 1;

  SrtmCache& c = Srtm().For(folder);
  // For gives this folder's own slot: only the tile key is compared.
  const bool reuse = c.keySet && c.ilat == ilat && c.ilon == ilon &&
                     (c.kind != kNinthTile || (c.rT == rT && c.cT == cT)) &&
                     (c.kind != kThirdTile || (c.rP == rP && c.cP == cP)) && AnswerHolds(c);
  if (!reuse) {
    c.keySet = true;
    c.folder = folder;
    c.ilat = ilat;
    c.ilon = ilon;
    c.rT = rT;
    c.cT = cT;
    c.rP = rP;
    c.cP = cP;
    c.kind = kWholeTile;
    c.open.Close();
    c.answer.LookingUp();
    if (ilat >= -90 && ilat < 90) {
      const QString name = hgt::TileName(ilat, ilon);
      const QString flat = folder;
      const QString sorted = folder + hgt::SortedFolder(name) + QLatin1Char('\\');
      const QString ninth = hgt::SubTileFileName(name, 9, rT, cT);
      const QString third = hgt::SubTileFileName(name, 3, rP, cP);
      const QString whole = hgt::WholeFileName(name);
      const struct {
        QString path;
        SrtmKind kind;
      } candidates[] = {{flat + ninth, kNinthTile}, {sorted + ninth, kNinthTile}, {flat + third, kThirdTile},
                        {sorted + third, kThirdTile}, {flat + whole, kWholeTile},   {sorted + whole, kWholeTile}};
      for (const auto& candidate : candidates) {
        const QString path = ExistingFile(candidate.path);
        if (path.isEmpty()) continue;
        c.answer.Found();
        // The geometry from the length of the file opened, not of the name
        // looked at: another program may replace it in between.
        if (c.open.Open(path)) {
          c.N = hgt::PointReaderIntervals(c.open.size);
          c.kind = candidate.kind;
          if (c.N == 0) c.open.Close();
        }
        break;
      }
    }
  }
  if (!c.open.IsOpen()) return false;

  double u = 0, v = 0;
  switch (c.kind) {
    case kWholeTile:
      u = longitude - ilon;
      v = ilat + 1 - latitude;
      break;
    case kThirdTile:
      u = (longitude - ilon) * 3 - (c.cP - 1);
      v = 1 - ((latitude - ilat) * 3 - (c.rP - 1));
      break;
    case kNinthTile:
      u = (longitude - ilon) * 9 - (c.cT - 1);
      v = 1 - ((latitude - ilat) * 9 - (c.rT - 1));
      break;
  }
  const int32_t N = c.N;
  const double px = N * Clamp01(u);
  const double py = N * Clamp01(v);
  const int32_t ix = static_cast<int32_t>(std::floor(px));
  const int32_t iy = static_cast<int32_t>(std::floor(py));
  const double fx = px - ix, fy = py - iy;
  char north[4], south[4];
  const int64_t rowBytes = hgt::RowBytes(N + 1);
  const int64_t offset = iy * rowBytes + ix * 2;
  if (!c.open.ReadPair(offset, north) || !c.open.ReadPair(offset + rowBytes, south)) return false;
  return InterpolateRows(&hgt::Sample, north, south, fx, fy, elevation);
}
}  // namespace

bool ReadSrtmElevation(double latitude, double longitude, float& elevation, const QString& folder) {
  return ReadLookingUpAgainWhenStale(Srtm(), [&] { return ReadSrtmElevationOnce(latitude, longitude, elevation, folder); });
}

namespace {
bool ReadDtedElevationOnce(double latitude, double longitude, float& elevation, const QString& folderText) {
  elevation = kNoElevation;
  if (!Plausible(latitude, longitude)) return false;
  const QString folder = WithSeparator(folderText);
  const int32_t ilat = static_cast<int32_t>(std::floor(latitude));
  const int32_t ilon = static_cast<int32_t>(std::floor(longitude));

  DtedCache& c = Dted().For(folder);
  const bool reuse = c.keySet && c.ilat == ilat && c.ilon == ilon && AnswerHolds(c);
  if (!reuse) {
    c.keySet = true;
    c.folder = folder;
    c.ilat = ilat;
    c.ilon = ilon;
    c.open.Close();
    c.answer.LookingUp();
    const QString lonFolder = dted::LongitudeFolder(ilon);
    const QString folderA = folder + lonFolder + QLatin1Char('\\');
    const QString folderB = folder + QStringLiteral("dted\\") + lonFolder + QLatin1Char('\\');
    QString path;
    for (const int32_t level : {2, 1, 0}) {
      for (const QString& f : {folderA, folderB}) {
        path = ExistingFile(f + dted::FileName(ilat, level));
        if (!path.isEmpty()) break;
      }
      if (!path.isEmpty()) break;
    }
    if (path.isEmpty()) return false;
    c.answer.Found();
    if (!c.open.Open(path)) return false;
    // The cell's own counts, as the extraction's reader takes them; without
    // them, the level by the length and the zone of the cell's name.
    if (!DtedHeaderIntervals(c.open, &c.lonIntervals, &c.latIntervals)) {
      const int32_t m = dted::LevelFactorOfCell(c.open.size, std::abs(ilat));
      if (m == 0) {
        c.open.Close();
        return false;
      }
      c.lonIntervals = m * dted::Level0LongitudeIntervals(std::abs(ilat));
      c.latIntervals = m * dted::kLevel0LatitudeIntervals;
    }
  }
  if (!c.open.IsOpen()) return false;

  const double px = static_cast<double>(c.lonIntervals) * Clamp01(longitude - ilon);
  const double py = static_cast<double>(c.latIntervals) * Clamp01(latitude - ilat);
  const int32_t ix = static_cast<int32_t>(std::floor(px));
  const int32_t iy = static_cast<int32_t>(std::floor(py));
  const double fx = px - ix, fy = py - iy;
  const int64_t R = dted::RecordBytes(int64_t(c.latIntervals) + 1);
  const int64_t offset = dted::kHeaderBytes + ix * R + dted::kRecordHeaderBytes + static_cast<int64_t>(iy) * 2;
  char west[4], east[4];
  if (!c.open.ReadPair(offset, west) || !c.open.ReadPair(offset + R, east)) return false;
  const double s00 = dted::Sample(west), s01 = dted::Sample(west + 2);
  const double s10 = dted::Sample(east), s11 = dted::Sample(east + 2);
  if (s00 < -4999 || s10 < -4999 || s01 < -4999 || s11 < -4999) return false;
  elevation = static_cast<float>(((1 - fy) * s00 + fy * s01) * (1 - fx) + fx * ((1 - fy) * s10 + fy * s11));
  return elevation > kNoElevation;
}
}  // namespace

bool ReadDtedElevation(double latitude, double longitude, float& elevation, const QString& folder) {
  return ReadLookingUpAgainWhenStale(Dted(), [&] { return ReadDtedElevationOnce(latitude, longitude, elevation, folder); });
}

namespace {
bool ReadGtopo30ElevationOnce(double latitude, double longitude, float& elevation, const QString& folderText) {
  elevation = kNoElevation;
  if (!Plausible(latitude, longitude)) return false;
  const QString folder = WithSeparator(folderText);
  const int32_t top = gtopo30::BandTopAt(latitude);
  const bool polar = gtopo30::IsPolarBand(top);
  const int32_t west = gtopo30::TileWestAt(longitude, top);

  Gtopo30Cache& c = Gtopo30().For(folder);
  const bool reuse = c.keySet && c.top == top && c.west == west && AnswerHolds(c);
  if (!reuse) {
    c.keySet = true;
    c.folder = folder;
    c.top = top;
    c.west = west;
    c.open.Close();
    c.answer.LookingUp();
    const QString path = ExistingFile(gtopo30::TileFile(folder, gtopo30::TileName(west, top)));
    if (path.isEmpty()) return false;
    c.answer.Found();
    if (!c.open.Open(path)) return false;
    if (!gtopo30::PointReaderAccepts(c.open.size, polar)) {
      c.open.Close();
      return false;
    }
    c.columns = gtopo30::Columns(polar);
    c.rows = gtopo30::Rows(polar);
  }
  if (!c.open.IsOpen()) return false;

  const double px = std::clamp((longitude - c.west) * gtopo30::kSamplesPerDegree - 0.5, 0.0, c.columns - 1.01);
  const double py = std::clamp((c.top - latitude) * gtopo30::kSamplesPerDegree - 0.5, 0.0, c.rows - 1.01);
  const int32_t ix = static_cast<int32_t>(std::floor(px));
  const int32_t iy = static_cast<int32_t>(std::floor(py));
  const double fx = px - ix, fy = py - iy;
  const int64_t offset = (static_cast<int64_t>(iy) * c.columns + ix) * 2;
  char north[4], south[4];
  if (!c.open.ReadPair(offset, north) || !c.open.ReadPair(offset + c.columns * 2LL, south)) return false;
  return InterpolateRows(&gtopo30::Sample, north, south, fx, fy, elevation);
}
}  // namespace

bool ReadGtopo30Elevation(double latitude, double longitude, float& elevation, const QString& folder) {
  return ReadLookingUpAgainWhenStale(Gtopo30(), [&] { return ReadGtopo30ElevationOnce(latitude, longitude, elevation, folder); });
}

int16_t GetDirectElevation(double latitude, double longitude, float& elevation) {
  const TerrainStateRecord& s = TerrainState();
  if (std::isfinite(longitude)) {
    while (longitude >= 180) longitude -= 360;
    while (longitude < -180) longitude += 360;
  }
  for (int16_t i = kElevationLayerCount - 1; i >= 0; --i) {
    float e = kNoElevation;
    bool ok = false;
    switch (s.ElevationLayerTypes[i]) {
      case kLayerSrtm:
        ok = ReadSrtmElevation(latitude, longitude, e, s.ElevationLayerFolders[i]);
        break;
      case kLayerDted:
        ok = ReadDtedElevation(latitude, longitude, e, s.ElevationLayerFolders[i]);
        break;
      case kLayerGtopo30:
        ok = ReadGtopo30Elevation(latitude, longitude, e, s.ElevationLayerFolders[i]);
        break;
      default:
        break;
    }
    if (ok) {
      elevation = static_cast<float>(core::RoundHalfEvenReal(static_cast<double>(e) * 100.0) / 100.0);
      return i;
    }
  }
  elevation = s.NoDataElevation;
  return -1;
}

void CloseSrtmReaderFile() { Srtm().Close(); }
void CloseDtedReaderFile() { Dted().Close(); }
void CloseGtopo30ReaderFile() { Gtopo30().Close(); }

void CloseDirectReaderFiles() {
  CloseSrtmReaderFile();
  CloseDtedReaderFile();
  CloseGtopo30ReaderFile();
  CloseLandCoverReaderFile();
}

void CloseIdleReaderFiles() {
  const double now = SecondsSinceMidnight();
  auto closeIdle = [now](OpenFile& f) {
    if (f.IsOpen() && std::fabs(now - f.lastUse) > kIdleSeconds) f.Close();
  };
  for (auto& c : Srtm().slots) closeIdle(c.open);
  for (auto& c : Dted().slots) closeIdle(c.open);
  for (auto& c : Gtopo30().slots) closeIdle(c.open);
  CloseIdleLandCoverReaderFile(now);
}

QString OpenSrtmReaderFile() { return Srtm().LastName(); }
QString OpenDtedReaderFile() { return Dted().LastName(); }
QString OpenGtopo30ReaderFile() { return Gtopo30().LastName(); }

int64_t DirectReaderLookupsForTests() { return LookupCount(); }

}  // namespace terrain
