#include "imagery/webtilemerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/texts.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/programsettings.h"
#include "core/startup.h"
#include "imagery/imagerysettings.h"
#include "imagery/pasteframe.h"
#include "imagery/tileimage.h"
#include "platform/internet.h"
#include "terrain/internet/download.h"
#include "terrain/internet/internetservers.h"

namespace imagery {
namespace {

// " of " and " tiles could be used; the picture is unchanged." (a merge
// where no tile could be pasted says so instead of asking to keep nothing)
const char kOfHex[] = "0020062706320020";
const char kNoTileUsedHex[] =
    "002006A90627063406CC00200642062706280644002006270633062A06410627062F0647002006280648062F061B0020062A0635064806CC"
    "06310020062A063A06CC06CC063106CC0020064606A90631062F002E";

bool IsNetworkAddress(const QString& url) {
  const QString head = url.left(6).toLower();
  return head.startsWith(QLatin1String("http:")) || head.startsWith(QLatin1String("https:")) ||
         head.startsWith(QLatin1String("ftp:/")) || head.startsWith(QLatin1String("smb:/"));
}

void SignaturesOf(const QByteArray& first, TileFetcher::Result& r) {
  r.isPng = first.size() >= 3 && uint8_t(first[0]) == 137 && first[1] == 'P' && first[2] == 'N';
  r.isJpeg = first.size() >= 2 && uint8_t(first[0]) == 255 && uint8_t(first[1]) == 216;
}

class InternetTileFetcher final : public TileFetcher {
 public:
  // Every session is opened here, on the window thread: opening one reads
  // the transfer limits from the settings store, which the workers must not
  // touch.
  InternetTileFetcher(int workers, long deadlineSeconds)
      : sessions_(size_t(std::max(1, workers))),
        limits_(platform::TransferLimitsFromSettings()) {
    limits_.MaxBytes = kMaxTileBytes;
    const long deadline = std::max(1L, deadlineSeconds);
    limits_.SlowSeconds = std::min(limits_.SlowSeconds, deadline);
    limits_.TotalSeconds = std::min(limits_.TotalSeconds, deadline);
    const QString agent = core::ProgramSettings().UserAgent, proxy = core::ProgramSettings().Proxyname;
    for (std::unique_ptr<platform::InternetSession>& session : sessions_) {
      session = platform::InternetSession::Open(agent, proxy);
      if (session) session->SetLimits(limits_);
    }
  }

  Result Fetch(int worker, const QString& request, const QString& localPath,
               const std::atomic<bool>& stop) override {
    Result r;
    if (!IsNetworkAddress(request)) return CopyLocal(request, localPath);
    const std::unique_ptr<platform::InternetSession>& session = sessions_[size_t(worker) % sessions_.size()];
    if (!session) return r;  // no connection
    const platform::WaitHook hook = [&stop] { return !stop.load(); };
    platform::OpenStatus status = platform::OpenStatus::Failed;
    platform::TransferLimit limit = platform::TransferLimit::None;
    QString error;
    std::unique_ptr<platform::InternetRequest> open = session->OpenUrl(request, true, hook, &status, &error, &limit);
    if (!open) {
      if (limit == platform::TransferLimit::TooLarge) return TooLarge();
      if (status != platform::OpenStatus::Cancelled) r.why = error;
      if (status == platform::OpenStatus::Missing || status == platform::OpenStatus::Cancelled) r.result = 2;
      return r;
    }
    const terrain::Transfer t = terrain::ReceiveToFile(*open, localPath, hook, {}, terrain::ReceiveInto::PrivateFile);
    r.isPng = t.isPng;
    r.isJpeg = t.isJpeg;
    switch (t.outcome) {
      case terrain::Transfer::Done: r.result = 1; break;
      case terrain::Transfer::Refused:
        r.result = 2;
        r.why = terrain::UnexpectedAnswerText();
        break;
      case terrain::Transfer::Stopped: r.result = 2; break;
      case terrain::Transfer::Failed:
        if (t.limit == platform::TransferLimit::TooLarge) return TooLarge();
        // A tile that could not be written here (a full disk) is no failed
        // connection: it is passed over, naming the local file and why.
        if (t.localFault) {
          r.result = 2;
          r.why = t.error;
          break;
        }
        // A transfer broken off part way (the server announced more than it
        // sent) came from a server that answers: the tile, a picture cut
        // short, is passed over naming why, and the merge goes on. Taken for
        // a lost connection it ended the merge and dropped the tiles at hand.
        // A server that stops sending meets the deadline: the merge ends.
        if (t.received > 0 && t.limit != platform::TransferLimit::TooSlow) {
          r.result = 2;
          r.why = t.error;
          break;
        }
        r.result = 0;
        r.why = t.error;
        break;
    }
    return r;
  }

 private:
  static Result TooLarge() {
    Result r;
    r.result = 2;
    r.why = TileImageStatusText(TileImageStatus::TooManyBytes);
    return r;
  }

  // A tile of a local archive: copied whole, or not at all.
  static Result CopyLocal(const QString& path, const QString& localPath) {
    Result r;
    r.result = 2;
    QFile in;
    if (!core::OpenRegularFile(in, core::FindFileNoCase(path))) return r;
    QByteArray bytes;
    if (in.size() > kMaxTileBytes || !core::ReadWholeWithin(in, kMaxTileBytes, bytes)) return TooLarge();
    if (!core::WriteFileAtomically(localPath, bytes)) return r;
    SignaturesOf(bytes.left(4), r);
    r.result = 1;
    return r;
  }

  std::vector<std::unique_ptr<platform::InternetSession>> sessions_;  // one a worker
  platform::TransferLimits limits_;
};

// A folder level below parent, found without regard to case or made.
QString SubFolder(const QString& parent, const QString& name) {
  const QString wanted = parent + name;
  const QString found = core::FindFileNoCase(wanted);
  if (QFileInfo(found).isDir()) return found + QLatin1Char('/');
  QDir().mkdir(wanted);
  return wanted + QLatin1Char('/');
}

// One cell of the merge, as planned on the window thread and filled by a worker.
struct Cell {
  WebTile tile;
  QString cachePath;    // "" without a cache
  bool cached = false;  // the cache held it when planned
  bool lastInRow = false;
  // Filled by the worker that claims it.
  enum State { Pending, Claimed, Ready } state = Pending;
  TileFetcher::Result fetched;  // result 1 for a cached tile
  int64_t bytes = 0;
  QByteArray toStore;  // a fetched tile's bytes, kept for the cache (mode 1)
  TileImageStatus decoded = TileImageStatus::NotAnImage;
  PixelArray pixels;
};

// The cells of the merge in its order (rows north to south, columns west to
// east), rows past the poles left out; each is planned on the window thread
// (its cache path, folders, a move of the flat cache layout) when the merge
// comes near it. Planned as the merge goes, a zoom far finer than the picture
// (millions of cells) holds no more cells at a time than the workers have
// in hand, where the whole grid laid out first took some 500 bytes a cell
// before the first tile was fetched (gigabytes at zoom 18 over a few
// degrees) and held them until the end or Stop.
class CellPlan {
 public:
  CellPlan(const WebMergeRequest& request, const TileRange& range)
      : request_(request), kind_(TileKindFor(request.kind)), range_(range) {
    const int64_t n = int64_t(1) << std::clamp<int>(request.zoom, 0, 30);
    firstRow_ = std::max<int64_t>(range.northRow, 0);
    const int64_t lastRow = std::min<int64_t>(range.southRow, n - 1);
    columns_ = std::max<int64_t>(0, int64_t(range.eastColumn) - range.westColumn + 1);
    count_ = columns_ > 0 && lastRow >= firstRow_ ? (lastRow - firstRow_ + 1) * columns_ : 0;
  }
  int64_t Count() const { return count_; }

  Cell Make(int64_t i) const {
    const int32_t y = int32_t(firstRow_ + i / columns_), x = int32_t(range_.westColumn + i % columns_);
    Cell c;
    c.tile = ComputeWebTile(request_.kind, request_.zoom, y, x, request_.servers,
                            [](const QString& p) { return QFileInfo(core::FindFileNoCase(p)).isFile(); });
    if (!c.tile.Key.isEmpty()) {
      c.cachePath = PlanTileCachePath(request_.cacheFolder, kind_, request_.zoom, c.tile);
      c.cached = !c.cachePath.isEmpty() && QFileInfo(c.cachePath).isFile();
    }
    c.lastInRow = x == range_.eastColumn;
    return c;
  }

 private:
  const WebMergeRequest& request_;
  TileKindInfo kind_;
  TileRange range_;
  int64_t firstRow_ = 0, columns_ = 0, count_ = 0;
};

// The worker pool: claims cells in order, at most `ahead` past the window
// thread's, fetches the ones the cache lacks and decodes them. The window
// thread plans the cells ahead of the one it is on and lets go of those it
// has done; a cell stays where it is in memory while a worker holds it.
class Fetchers {
 public:
  // `slow` is the slow motion at the start, read before any worker runs: in
  // slow motion even the first cells wait for the window thread.
  Fetchers(const CellPlan& plan, TileFetcher& fetcher, const WebMergeRequest& request, const QString& tempDir,
           bool slow)
      : plan_(plan), fetcher_(fetcher), request_(request), tempDir_(tempDir), slow_(slow) {
    const int n = std::max(1, request.fetchers);
    ahead_ = size_t(n) * 2;
    PlanUpTo(0);
    for (int w = 0; w < n; ++w) threads_.emplace_back([this, w] { Run(w); });
  }

  // The window thread, at cell i: plans the cells the workers may take next
  // and lets go of those before i. The cell stays valid until the next call.
  Cell& Reach(size_t i) {
    PlanUpTo(i);
    std::lock_guard<std::mutex> lock(mutex_);
    while (first_ < i && !cells_.empty()) {
      cells_.pop_front();
      ++first_;
    }
    return cells_[i - first_];
  }
  ~Fetchers() {
    Stop();
    for (std::thread& t : threads_) t.join();
  }

  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }
  void SetSlow(bool slow) {
    std::lock_guard<std::mutex> lock(mutex_);
    slow_ = slow;
    changed_.notify_all();
  }
  const std::atomic<bool>& StopFlag() const { return stop_; }

  // The window thread takes cell i: waits until a worker has made it ready,
  // running `pump` about every 20 ms, so the window answers and a stop is
  // taken while a slow server is awaited. False when `pump` says the job was
  // stopped.
  bool Take(size_t i, const std::function<bool()>& pump) {
    std::unique_lock<std::mutex> lock(mutex_);
    reached_ = i + 1;
    changed_.notify_all();
    const Cell& c = cells_[i - first_];
    while (c.state != Cell::Ready) {
      changed_.wait_for(lock, std::chrono::milliseconds(20));
      if (c.state == Cell::Ready) break;
      lock.unlock();
      const bool running = pump();
      lock.lock();
      if (!running) return false;
    }
    return true;
  }

 private:
  void Run(int worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      // In slow motion only a cell the window thread has come to is
      // fetched, after its wait (none before the first); otherwise up to
      // `ahead_` cells past the one it is on.
      changed_.wait(lock, [this] {
        const size_t limit = slow_ ? reached_ : std::max<size_t>(reached_, 1) - 1 + ahead_;
        return stop_ || (next_ < first_ + cells_.size() && next_ < limit);
      });
      if (stop_) return;
      const size_t i = next_++;
      Cell& c = cells_[i - first_];
      if (c.state != Cell::Pending) continue;
      c.state = Cell::Claimed;
      lock.unlock();
      Work(worker, c, i);
      lock.lock();
      c.state = Cell::Ready;
      changed_.notify_all();
    }
  }

  // A fetched tile is read back from its temporary file and the file
  // deleted here, so the window thread only pastes it (and stores the bytes
  // kept when the cache takes tiles).
  void Work(int worker, Cell& c, size_t index) {
    if (c.tile.Key.isEmpty() || stop_) return;
    if (c.cached) {
      c.fetched.result = 1;
      c.bytes = QFileInfo(c.cachePath).size();
      c.decoded = ReadTileImageFile(c.cachePath, c.pixels);
      return;
    }
    if (request_.cacheMode >= 2) return;
    const QString tempPath = tempDir_ + QStringLiteral("/cell") + QString::number(index) + QLatin1Char('.') +
                             TileKindFor(request_.kind).extension;
    c.fetched = fetcher_.Fetch(worker, c.tile.Request, tempPath, stop_);
    if (c.fetched.result != 1) return;
    QFile file;
    QByteArray bytes;
    if (core::OpenRegularFile(file, tempPath)) bytes = file.read(kMaxTileBytes + 1);
    file.close();
    QFile::remove(tempPath);
    c.bytes = bytes.size();
    c.decoded = bytes.isEmpty() ? TileImageStatus::NotAnImage : DecodeTileImage(bytes, c.pixels);
    if (request_.cacheMode == 1 && !c.cachePath.isEmpty() && c.decoded == TileImageStatus::Ok)
      c.toStore = std::move(bytes);
  }

  // Plans the cells up to `ahead_` past cell i (those a worker may claim
  // while the window thread is at i), outside the lock: planning looks up
  // and makes folders.
  void PlanUpTo(size_t i) {
    const size_t end = std::min<size_t>(size_t(plan_.Count()), i + ahead_ + 1);
    size_t planned;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      planned = first_ + cells_.size();
    }
    if (planned >= end) return;
    std::vector<Cell> made;
    for (size_t k = planned; k < end; ++k) made.push_back(plan_.Make(int64_t(k)));
    std::lock_guard<std::mutex> lock(mutex_);
    for (Cell& c : made) cells_.push_back(std::move(c));
    changed_.notify_all();
  }

  const CellPlan& plan_;
  std::deque<Cell> cells_;  // cells first_ .. first_ + size - 1; a deque keeps them in place as it grows and shrinks
  size_t first_ = 0;
  TileFetcher& fetcher_;
  const WebMergeRequest& request_;
  QString tempDir_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false};
  bool slow_ = false;
  size_t next_ = 0;
  size_t reached_ = 0;  // cells the window thread has come to (taken or waited for)
  size_t ahead_ = 12;
};

}  // namespace

std::unique_ptr<TileFetcher> NewInternetTileFetcher(int workers, long deadlineSeconds) {
  return std::make_unique<InternetTileFetcher>(workers, deadlineSeconds);
}

TileServersConfig ProgramTileServers() {
  const core::StartupStateRecord& st = core::StartupState();
  TileServersConfig s;
  s.OpenStreetMapHost = st.OpenStreetMapHost;
  if (s.OpenStreetMapHost.isEmpty() || s.OpenStreetMapHost == QLatin1String(core::kDefaultOpenStreetMapHost))
    s.OpenStreetMapHost = ImagerySettings().OpenStreetMapHost;
  s.VirtualEarthHost = st.VirtualEarthHost;
  s.GoogleMapHost = st.GoogleMapHost;
  s.WmsHost = ImagerySettings().WmsHost;
  s.NationalMapHost = ImagerySettings().NationalMapHost;
  return s;
}

WebMergeRequest ProgramWebMergeRequest(int16_t mode, int16_t kind, int16_t zoom) {
  WebMergeRequest r;
  r.mode = mode;
  r.kind = kind;
  r.zoom = zoom;
  r.contrast = core::ProgramSettings().MergeContrast;
  r.brightness = core::ProgramSettings().MergeBrightness;
  r.servers = ProgramTileServers();
  const TileKindInfo info = TileKindFor(kind);
  r.cacheFolder = terrain::WebMapPath(info.service);
  r.cacheMode = std::clamp<int16_t>(terrain::WebMapSave(info.service), 0, 2);
  r.fetchers = std::max(1, int(ImagerySettings().TileFetchers));
  return r;
}

QString PlanTileCachePath(const QString& folderText, const TileKindInfo& kind, int16_t zoom, const WebTile& tile) {
  if (folderText.trimmed().isEmpty()) return QString();
  const QString folder = core::FindFileNoCase(folderText);
  if (!QFileInfo(folder).isDir()) return QString();
  QString base = folder;
  if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('/');
  QString dir = base;
  if (!kind.extraLevel.isEmpty()) dir = SubFolder(dir, kind.extraLevel);
  dir = SubFolder(dir, QString::number(zoom));
  dir = SubFolder(dir, QString::number(tile.WrappedColumn));
  const QString tree = core::FindFileNoCase(dir + tile.FileName);
  // A flat file of the earlier layout moves into the tree, when its name
  // names this tile alone.
  if (kind.flatNameIsUnique) {
    const QString flat = core::FindFileNoCase(base + tile.FileName);
    if (QFileInfo(flat).isFile()) {
      if (!QFileInfo(tree).isFile()) core::CopyFileAtomically(flat, tree);
      if (!QFileInfo(tree).isFile()) return flat;
      QFile::remove(flat);
    }
  }
  return tree;
}

bool PassesStoreTest(StoreTest test, int64_t bytes, bool isPng, bool isJpeg) {
  switch (test) {
    case StoreTest::Png50: return bytes > 50 && isPng;
    case StoreTest::Jpeg50: return bytes > 50 && isJpeg;
    case StoreTest::AtLeast1100: return bytes >= 1100;
    case StoreTest::Never: return false;
  }
  return false;
}

void MergeWebTiles(const WebMergeRequest& request, MergeTarget& target, TileFetcher& fetcher,
                   core::JobSink& sink) {
  sink.Pump();
  const geodesy::PictureFrame frame = target.Frame();
  if (frame.Pictype > geodesy::kQuadPicture) return;

  PasteFrame paste(target, sink);
  paste.Begin();
  const QString suffix = core::JobStatusText(10);
  QTemporaryDir temp((request.tempParent.isEmpty() ? QDir::tempPath() : request.tempParent) +
                     QStringLiteral("/zvtiles-XXXXXX"));
  if (!temp.isValid()) {
    // No temporary folder for the tiles: the merge fails.
    paste.Fail();
    return paste.End();
  }

  const TileKindInfo kind = TileKindFor(request.kind);
  const TileRange range = TileRangeFor(PictureTileArea(frame), request.zoom);
  if (!paste.TakeTargetPixels()) return paste.End();

  // The cells in the merge's order, planned as the merge comes to them.
  const CellPlan plan(request, range);
  const int64_t cellCount = plan.Count();
  // The bar counts the cells merged: rows past the poles (a picture reaching
  // beyond the last row of tiles) are no cells, and counted they left the
  // bar short at the end.
  sink.SetMaximum(float(cellCount));
  // A stop taken as the merge begins ends it before any tile is fetched.
  if (!paste.PumpAndTest()) return paste.End();

  const pictures::WarpOptions warp = [&] {
    MergeOptions o;
    o.Mode = request.mode;
    o.Contrast = request.contrast;
    o.Brightness = request.brightness;
    return MergeWarpOptions(o, false, false, true);
  }();
  const auto pump = [&paste] { return paste.PumpAndTest(); };
  bool ended = false;  // ended early: no keep question
  int64_t pasted = 0;  // tiles that reached the picture
  QString firstFailure;  // the first tile that gave nothing: its address and why
  QString noConnection;  // the tile whose fetch found no connection: its address and why
  int32_t cellsDone = 0;
  {
    Fetchers pool(plan, fetcher, request, temp.path(), sink.SlowMotion());
    for (size_t i = 0; i < size_t(cellCount) && !ended; ++i) {
      Cell& c = pool.Reach(i);
      const bool slow = sink.SlowMotion();
      pool.SetSlow(slow);
      bool ready = !c.tile.Key.isEmpty();
      if (ready && !c.cached) {
        // (f) The fetch, or its result.
        QString prefix;
        if (slow) {
          sink.Sleep(500);
          prefix = QStringLiteral("[S]");
        }
        sink.Status(prefix + c.tile.FileName + terrain::GetDownloadStatusText());
      }
      if (!pool.Take(i, pump)) {
        ended = true;
        break;
      }
      // The status line names the tile (kind 6 with its folders).
      const QString name = request.kind == kOpenStreetMap
                               ? QString::number(request.zoom) + QLatin1Char('/') +
                                     QString::number(c.tile.WrappedColumn) + QLatin1Char('/') + c.tile.FileName
                               : c.tile.FileName;
      if (ready && !c.cached) {
        if (request.cacheMode >= 2) {
          ready = false;
        } else {
          if (c.fetched.result == 0) {
            sink.Status(terrain::DownloadFailureText());
            sink.Pump();
            sink.Sleep(1000);
            noConnection = platform::AddressWithoutPassword(c.tile.Request) + (c.fetched.why.isEmpty() ? QString() : QStringLiteral(": ") + c.fetched.why);
            ended = true;
            break;
          }
          if (c.fetched.result != 1) {
            ready = false;
            // A refusal of the fetch itself (the server's error, an answer
            // of another type or past the tile bound) says why.
            if (!c.fetched.why.isEmpty()) {
              sink.Status(name + QStringLiteral(": ") + c.fetched.why);
              if (firstFailure.isEmpty())
                firstFailure = platform::AddressWithoutPassword(c.tile.Request) + QStringLiteral(": ") + c.fetched.why;
            }
          }
          // Stored whole, and only a tile that passed the checks.
          if (ready && !c.toStore.isEmpty() && QFileInfo(QFileInfo(c.cachePath).path()).isDir() &&
              PassesStoreTest(kind.store, c.bytes, c.fetched.isPng, c.fetched.isJpeg))
            core::WriteFileAtomically(c.cachePath, c.toStore);
          c.toStore.clear();
        }
      }
      if (ready) {
        // (g) The status line names the tile; a refused picture says why.
        if (c.decoded != TileImageStatus::Ok) {
          sink.Status(name + QStringLiteral(": ") + TileImageStatusText(c.decoded));
          if (firstFailure.isEmpty())
            firstFailure = (c.cached ? c.cachePath : platform::AddressWithoutPassword(c.tile.Request)) +
                           QStringLiteral(": ") + TileImageStatusText(c.decoded);
        } else {
          sink.Status(name + suffix);
          // (h) The paste.
          const WebTile& t = c.tile;
          // The whole tile covers its cell, whatever its pixel count: a
          // server's 512-pixel tiles (or any other size) are fitted to the
          // cell, where the corners of a 256-pixel tile took their top-left
          // quarter over the whole cell. A tile one pixel wide or high keeps
          // a span of one, so on a quadrilateral picture it does not stand
          // for every place of the picture.
          const float right = float(std::max(1, c.pixels.width() - 1));
          const float bottom = float(std::max(1, c.pixels.height() - 1));
          if (frame.Pictype == geodesy::kMapPicture) {
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            geodesy::ConvertGeoToPixel(frame, t.West, t.South + t.LatSpan, x1, y1);
            geodesy::ConvertGeoToPixel(frame, t.West + t.LonSpan, t.South, x2, y2);
            const int32_t left = int32_t(std::nearbyint(x1)), top = int32_t(std::nearbyint(y1));
            const int32_t width = int32_t(std::nearbyint(x2)) - left + 1;
            const int32_t height = int32_t(std::nearbyint(y2)) - top + 1;
            if (paste.PasteInto(left, top, width, height, c.pixels,
                                WarpCorners{0, 0, right, 0, right, bottom, 0, bottom}, warp))
              ++pasted;
          } else {
            const float lon[4] = {frame.lon1, frame.lon2, frame.lon3, frame.lon4};
            const float lat[4] = {frame.lat1, frame.lat2, frame.lat3, frame.lat4};
            float k[8];
            for (int j = 0; j < 4; ++j) {
              k[2 * j] = (lon[j] - t.West) / t.LonSpan * right;
              k[2 * j + 1] = (1 - (lat[j] - t.South) / t.LatSpan) * bottom;
            }
            paste.Paste(c.pixels, WarpCorners{k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]}, warp);
            ++pasted;
          }
        }
      }
      c.pixels.Clear();
      // (i) The end of the cell.
      if (!paste.PumpAndTest()) {
        ended = true;
        break;
      }
      sink.PartDone();
      sink.ShowProgress(float(++cellsDone));
      if (c.lastInRow) paste.WriteBack();
    }
    pool.Stop();
  }
  if (ended) {
    // A lost connection ends the merge as a failure, the status line saying
    // so, and is then said with the tile it ended at.
    const QString told = terrain::DownloadFailureText() + QStringLiteral("\r\n") + noConnection;
    if (!noConnection.isEmpty()) paste.Fail(told);
    paste.End();
    if (!noConnection.isEmpty()) sink.Message(told, core::vbExclamation);
    return;
  }
  if (pasted == 0) {
    // Every tile missing, refused or not a picture: the picture is as it
    // was, and a keep question over it would ask about nothing. The first
    // tile that failed says where and why (a wrong server answers every
    // tile alike).
    const QString told = QStringLiteral("0") + core::ResolveText(QString::fromLatin1(kOfHex)) +
                         QString::number(cellCount) + core::ResolveText(QString::fromLatin1(kNoTileUsedHex)) +
                         (firstFailure.isEmpty() ? QString() : QStringLiteral("\r\n") + firstFailure);
    paste.Fail(told);  // its first line stands on the status line
    paste.End();
    sink.Message(told, core::vbExclamation);
    return;
  }
  paste.WriteBack();
  paste.Finish(kind.keepLabel);
}

}  // namespace imagery
