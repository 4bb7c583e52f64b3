#pragma once
// The web tile merge: covers a georeferenced picture with the cells of the
// Web Mercator grid at one zoom, each taken from the service's cache folder
// or fetched, pasted through the paste frame row of tiles by row of tiles,
// and ends with the keep question.
//
// Fetching and decoding run ahead on a bounded pool of workers, each with its
// own internet session, into private temporary files; the window thread
// plans the cells in order (cache paths, folders, moves of the flat cache
// layout) and then stores, pastes and shows them in that same order, so the
// pixels and the cache are the same for any number of workers.
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/jobsink.h"
#include "imagery/mergetarget.h"
#include "imagery/webtiles.h"
#include "pictures/warp.h"

namespace imagery {

// Fetches one tile into a local file; called on worker threads, each worker
// with its own index (0 .. workers - 1) only, and by the window thread with
// index `workers` when it fetches itself (slow motion).
class TileFetcher {
 public:
  struct Result {
    int16_t result = 0;  // 0 failed (no connection), 1 received, 2 missing, refused or stopped
    bool isPng = false, isJpeg = false;  // what the first bytes were
    QString why;                         // why it gave no tile (the server's error, another file type, too large)
  };
  virtual ~TileFetcher() = default;
  virtual Result Fetch(int worker, const QString& request, const QString& localPath,
                       const std::atomic<bool>& stop) = 0;
};

// Network addresses through one internet session per worker (the program's
// proxy and user agent, answers bounded to a tile's 4 MiB); any other text
// is a local file, copied.
// Each tile's request ends at its deadline (connection, answer and data):
// a server that accepts and then hangs fails the tile, and the merge ends
// as without a connection, instead of waiting on it for many minutes.
constexpr long kTileDeadlineSeconds = 30;
std::unique_ptr<TileFetcher> NewInternetTileFetcher(int workers, long deadlineSeconds = kTileDeadlineSeconds);

struct WebMergeRequest {
  int16_t mode = 0;
  int16_t kind = kOpenStreetMap;
  int16_t zoom = 12;
  float contrast = 1, brightness = 1;
  TileServersConfig servers;
  QString cacheFolder;     // the service's cache folder setting ("" none)
  int16_t cacheMode = 0;   // 0 read the cache, 1 read and store, 2 cache only
  int fetchers = 6;        // workers fetching ahead
  QString tempParent;      // where the private temporary folder goes ("" the system's)
};

// The request from the program's settings: the kind's cache folder and
// mode, the merge's contrast and brightness, the tile servers.
WebMergeRequest ProgramWebMergeRequest(int16_t mode, int16_t kind, int16_t zoom);
// The servers as the program knows them: Map_Link.txt's hosts, the built-in
// OpenStreetMap host and the settings WmsHost and NationalMapHost.
TileServersConfig ProgramTileServers();

// The cache path of a cell under the folder (kept as typed, found
// case-blind): folder/[extra level/]z/xw/file when the folder exists (levels
// created as needed; with createLevels false none are made), else
// folder/file. A flat file of the earlier layout is moved into the tree
// when its name holds the whole key (not for row-named kinds).
QString PlanTileCachePath(const QString& folder, const TileKindInfo& kind, int16_t zoom, const WebTile& tile);

// Whether a downloaded tile may be stored in the cache.
bool PassesStoreTest(StoreTest test, int64_t bytes, bool isPng, bool isJpeg);

void MergeWebTiles(const WebMergeRequest& request, MergeTarget& target, TileFetcher& fetcher,
                   core::JobSink& sink);

}  // namespace imagery
