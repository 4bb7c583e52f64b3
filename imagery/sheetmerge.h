#pragma once
// The topographic sheet merge: covers a map picture of Canada with the
// sheets of one series (1:250 000 map areas from the cache only, 1:50 000
// topographic sheets or orthoimages fetched as zipped GeoTIFF files when the
// cache lacks them), each placed by its sheet bounds and pasted through the
// paste frame; optionally labels every sheet with its name.
#include <QString>

#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "imagery/mergetarget.h"
#include "pictures/warp.h"

namespace imagery {

struct SheetMergeRequest {
  int16_t mode = 0;
  int16_t kind = 1;        // 0 topographic 1:250 000, 1 topographic 1:50 000, 2 orthoimage 1:50 000
  float contrast = 1, brightness = 1;
  QString cacheFolder;     // ToporamaPath ("" no cache)
  int16_t cacheMode = 0;   // ToporamaSave: 0 fetch, 1 fetch and store, 2 cache only
  bool drawIndex = false;  // ToporamaGrid
  QString host;            // the sheet server (TopoSheetHost), "host[:port]"
  QString tempParent;      // where the private temporary folder goes ("" the system's)
  // Fetches url into a local file within the merge's job: 0 failed, 1 done,
  // 2 missing or stopped; `why` then the address and what came back (empty
  // after a stop).
  std::function<int16_t(const QString& url, const QString& localPath, const QString& caption, core::JobSink& sink,
                        QString* why)>
      download;
};

// The request from the program's settings and DownloadFile.
SheetMergeRequest ProgramSheetMergeRequest(int16_t mode, int16_t kind);

// The sheet grid steps in degrees: latitude by kind, longitude by kind and
// the latitude of the sheet's south edge.
double SheetLatitudeStep(int16_t kind);
double SheetLongitudeStep(int16_t kind, double southLatitude);

// The server path of a 1:50 000 sheet's archive ("" for kind 0).
QString SheetArchivePath(int16_t kind, const QString& sheetName);

// A merge that used no sheet while a download failed says so, with the
// first failed address and why, and asks no keep question over the
// unchanged picture.
void MergeToporamaSheets(const SheetMergeRequest& request, MergeTarget& target,
                         core::JobSink& sink);

}  // namespace imagery
