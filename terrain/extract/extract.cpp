// The extraction pipeline: from the pending map description to the current
// terrain model, running the layer readers from the lowest layer to the top.
#include "terrain/extract/extract.h"
#include "terrain/choicesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <new>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texts.h"
#include "geodesy/transforms.h"
#include "terrain/internet/internetservers.h"
#include "terrain/landcover/landcover.h"
#include "terrain/libraryrecords.h"
#include "terrain/maphistory.h"
#include "terrain/mapfile.h"
#include "terrain/ports.h"

namespace terrain {
namespace {

constexpr int16_t kStatisticsJobKind = 4;  // "statistical display of the map ..."

// Stored texts of the extraction.
// "the file is there but was not read: it is cut short or of another format"
constexpr char kTileNotReadHex[] =
    "0641062706CC0644002006470633062A00200648064406CC0020062E064806270646062F0647002006460634062F003A0020064606270642"
    "0635002006270633062A002006CC0627002006420627064406280020062F06CC06AF063106CC0020062F06270631062F";
// "SRTM tiles downloaded from the internet are not kept in this folder:"
constexpr char kSrtmNotKeptHex[] =
    "06A90627063406CC200C0647062706CC0020005300520054004D002006A906470020062706320020062706CC0646062A06310646062A0020062F"
    "063106CC06270641062A0020064506CC200C063406480646062F0020062F06310020062706CC06460020067E0648063406470020064606AF06"
    "470020062F06270634062A064700200646064506CC200C063406480646062F003A";
constexpr char kSrtmLocalFolderHex[] = "067E06480634064700200645062D064406CC0020005300520054004D003A0020";  // "local SRTM folder: "
constexpr char kSrtmCancelOpensHex[] = "0644063A0648003A0020062806270632002006A90631062F06460020";  // "cancel: open "
// "Not enough memory for a map of this size: " (grid allocation failed)
constexpr char kNoMemoryHex[] =
    "062D0627064106380647002006A90627064106CC002006280631062706CC002006460642063406470020062806270020062706CC0646002006270646062F0627063206470020064606CC0633062A003A0020";
// "No elevation data was found for the map area; every cell holds the no-data height."
constexpr char kNoDataHex[] =
    "064706CC06860020062F0627062F0647002006270631062A06410627063906CC002006280631062706CC00200645062D062F0648062F0647"
    "00200646064206340647002006CC06270641062A002006460634062F061B00200647064506470020062E062706460647200C0647062706CC"
    "00200646064206340647002006270631062A06410627063900200628062F064806460020062F0627062F06470020063106270020062F0627"
    "06310646062F002E";

}  // namespace

MapEdges ComputeExtractionEdges() {
  TerrainStateRecord& s = TerrainState();
  MapEdges e;
  float size = s.MapRecord.SizeKm;
  geodesy::ComputeMapCorners(s.MapRecord.CentreLongitude, s.MapRecord.CentreLatitude, size,
                             s.ElevationGrid.width(), s.ElevationGrid.height(), s.MapCorners.Lon,
                             s.MapCorners.Lat);
  s.MapRecord.SizeKm = size;
  e.LonW = s.MapCorners.Lon[0];
  e.LonE = s.MapCorners.Lon[2];
  e.LatN = s.MapCorners.Lat[0];
  e.LatS = s.MapCorners.Lat[2];
  e.X = s.ElevationGrid.LastX();
  e.Y = s.ElevationGrid.LastY();
  return e;
}

bool UsableEdges(const MapEdges& m) {
  const auto within = [](float v, float most) { return std::isfinite(v) && std::fabs(v) <= most; };
  return within(m.LatN, 180) && within(m.LatS, 180) && within(m.LonW, kMaxMapLongitude) &&
         within(m.LonE, kMaxMapLongitude) && m.LatN > m.LatS && m.LonE > m.LonW && m.LonE - m.LonW <= 360 &&
         m.X > 0 && m.Y > 0;
}

void ReadOrAskWhileMissing(const std::function<bool()>& read, const std::function<QString()>& prompt,
                           core::JobSink& sink) {
  for (;;) {
    if (read() || sink.Stopped() || TerrainState().IgnoreMissingFiles != 0) return;
    const int32_t answer = sink.Message(prompt(), core::vbAbortRetryIgnore | core::vbExclamation);
    if (answer == core::vbAbort) {
      sink.Stop();
      return;
    }
    sink.Pump();
    if (answer != core::vbRetry) return;
  }
}

QString TileNotReadReason(const QString& tilePath) {
  const QString found = core::FindFileNoCase(tilePath);
  if (QFileInfo::exists(found)) {
    QFile file;
    QString why;
    if (!core::OpenRegularFile(file, found, &why)) return why;
    return found + QStringLiteral(": ") + core::ResolveText(kTileNotReadHex);
  }
  // The nearest folder on the way that is there: one this user may not list
  // or enter hides every tile in it.
  QString folder = QFileInfo(found).path();
  while (!QFileInfo::exists(folder)) {
    const QString parent = QFileInfo(folder).path();
    if (parent == folder) return {};
    folder = parent;
  }
  return core::FolderCannotBeOpenedReason(folder);
}

QString WithTileNotReadReason(const QString& prompt, const QStringList& tilePaths) {
  for (const QString& path : tilePaths) {
    const QString why = TileNotReadReason(path);
    if (!why.isEmpty()) return prompt + QStringLiteral("\r\n") + why;
  }
  return prompt;
}

QString ReaderFolder(const QString& folder, bool trailingSeparator) {
  QString f = folder;
  core::MakeUserDataFolder(f);
  if (f.size() == 1) f += QLatin1Char(':');
  if (trailingSeparator && !f.isEmpty() && !f.endsWith(QLatin1Char('\\')) && !f.endsWith(QLatin1Char('/')))
    f += QLatin1Char('/');
  return f;
}

QString MapPictureFileName() {
  const QString path = TerrainState().MapFilePath;
  return path.left(std::max<qsizetype>(0, path.size() - 3)) +
         TerrainChoiceSetting("PicExt");
}

float AdjustedUnitElevation(float unitElevation, float groundElevation) {
  if (groundElevation < 0 && unitElevation == 0) unitElevation = groundElevation;
  return core::MaxValue(unitElevation, groundElevation);
}

SrtmFolderCheck CheckSrtmFolders(const std::array<int16_t, kElevationLayerCount>& types,
                                 const std::array<QString, kElevationLayerCount>& folders,
                                 const QString& heading) {
  const InternetSettingsRecord& net = InternetSettings();
  const QString local = core::GetFolderPart(net.SRTMlocalPath).toLower();
  SrtmFolderCheck check;
  // The warning says in a sentence which folders, as typed, do not keep the
  // downloaded tiles, where they are kept instead, and where Cancel leads.
  QString text = core::ResolveText(QString::fromLatin1(kSrtmNotKeptHex)) + QStringLiteral("\r\n");
  bool anySrtm = false;
  for (int i = 0; i < kElevationLayerCount; ++i) {
    if (types[i] != kLayerSrtm) continue;
    anySrtm = true;
    const QString part = core::GetFolderPart(folders[i].trimmed()).toLower();
    if (part == local) check.keepCopy = true;
    else text += folders[i].trimmed() + QStringLiteral("\r\n");
  }
  if (local.isEmpty() && net.SRTMinternet == kFetchNoKeep) check.keepCopy = true;
  if (anySrtm && net.SRTMinternet != kLocalOnly && !check.keepCopy) {
    const QString localShown = net.SRTMlocalPath.trimmed().isEmpty() ? QStringLiteral("-") : net.SRTMlocalPath.trimmed();
    check.warning = text + core::ResolveText(QString::fromLatin1(kSrtmLocalFolderHex)) + localShown +
                    QStringLiteral("\r\n") + core::ResolveText(QString::fromLatin1(kSrtmCancelOpensHex)) + heading;
  }
  return check;
}

ExtractionOutcome RunMapExtraction(const ExtractionRequest& request, core::JobSink& sink) {
  TerrainStateRecord& s = TerrainState();
  const Ports& ports = TerrainPorts();

  // Every question is asked and every check made before the current map is
  // touched, so that a cancel leaves it as it was.
  bool anyLayer = false;
  for (int16_t t : request.layerTypes) anyLayer = anyLayer || t != kLayerNone;
  if (!anyLayer) return ExtractionOutcome::kNothingChosen;

  // The layer settings are the user's choice whatever follows: stored first.
  s.IgnoreMissingFiles = request.ignoreMissing ? -1 : 0;
  if (request.noDataElevation) s.NoDataElevation = *request.noDataElevation;
  core::SaveProgramSetting(QStringLiteral("IGNMIS"));
  core::SaveProgramSetting(QStringLiteral("mapNoData"));
  for (int i = 0; i < kElevationLayerCount; ++i) {
    // The folder keeps its case: on this platform a lower-cased path may
    // name another folder. Comparisons below are made in lower case.
    s.ElevationLayerFolders[i] = request.layerFolders[i].trimmed();
    s.ElevationLayerTypes[i] = request.layerTypes[i];
    core::SaveProgramSetting(QStringLiteral("DRV%1").arg(i));
    core::SaveProgramSetting(QStringLiteral("DATASOURCE%1").arg(i));
  }
  // The geometry becomes tile numbers, spans and cell positions: a value that
  // is not a finite number in its range refuses the map, which stays as it was.
  {
    MapRecord pending = s.PendingMapRecord;
    MapCorners corners;
    if (request.nx >= 1 && request.ny >= 1 && std::isfinite(pending.SizeKm))
      geodesy::ComputeMapCorners(pending.CentreLongitude, pending.CentreLatitude, pending.SizeKm, request.nx,
                                 request.ny, corners.Lon, corners.Lat);
    const QString fault = MapGeometryFault(pending, corners, request.nx, request.ny);
    if (!fault.isEmpty()) {
      core::ShowMessage(fault, core::vbCritical);
      return ExtractionOutcome::kFailed;
    }
  }
  const QString heading = ports.SrtmWarningHeading ? ports.SrtmWarningHeading()
                                                   : QStringLiteral("Options - Internet - SRTM");
  const SrtmFolderCheck srtm = CheckSrtmFolders(s.ElevationLayerTypes, s.ElevationLayerFolders, heading);
  if (!srtm.warning.isEmpty() &&
      core::ShowMessage(srtm.warning, core::vbOKCancel | core::vbExclamation) == core::vbCancel) {
    if (request.unloadDialog) request.unloadDialog();
    InternetSettings().InternetOptionsPage = 2;
    if (request.showSrtmOptions) request.showSrtmOptions();
    return ExtractionOutcome::kCancelled;
  }

  // The new grid is allocated before anything is committed: a map too large
  // for memory leaves the current one in place.
  ElevationGrid fresh;
  try {
    fresh.Resize(request.nx, request.ny);
  } catch (const std::bad_alloc&) {
    core::ShowMessage(core::ResolveText(kNoMemoryHex) + QStringLiteral("%1 x %2").arg(request.nx).arg(request.ny),
                      core::vbCritical);
    return ExtractionOutcome::kFailed;
  }

  sink.Begin(kStatisticsJobKind);
  if (request.hideDialog) request.hideDialog();
  // A Stop taken as the job began (the windows run their events while they
  // lock) ends it here, the map untouched: the first reader's job, begun
  // after it, took itself for a new job and the extraction ran whole.
  if (sink.Stopped()) {
    if (request.unloadDialog) request.unloadDialog();
    sink.End();
    return ExtractionOutcome::kStopped;
  }
  s.PendingMapRecord.adjust = uint8_t((request.adjustUnits ? 1 : 0) + 2 * (request.mergePictures ? 1 : 0) +
                                      4 * (request.greyPage ? 1 : 0));
  s.MapRecord = s.PendingMapRecord;
  s.MapModified = -1;
  s.ElevationGrid.swap(fresh);
  s.GridHoldsNoTerrain = false;
  fresh = ElevationGrid();
  if (request.unloadDialog) request.unloadDialog();

  if (s.NoDataElevation != 0 && !FillGridNoData(s.NoDataElevation, sink)) {
    sink.Stop();
    return ExtractionOutcome::kStopped;
  }

  for (int i = 0; i < kElevationLayerCount; ++i) {
    const QString& folder = s.ElevationLayerFolders[i];
    bool go = true;
    switch (s.ElevationLayerTypes[i]) {
      case kLayerSrtm: go = ExtractSrtm(folder, srtm.keepCopy, sink); break;
      case kLayerDted: go = ExtractDted(folder, sink); break;
      case kLayerGtopo30: go = ExtractGtopo30(folder, sink); break;
      case kLayerGlobe30: go = ExtractGlobal30(folder, sink); break;
      case kLayerBil: go = ExtractBil(folder, sink); break;
      default: break;
    }
    if (!go) {
      sink.Stop();
      return ExtractionOutcome::kStopped;
    }
  }

  // A reader writes only cells its data covers: a grid still all at the
  // pre-fill value was filled from no data at all (every tile missing).
  const int16_t prefill = s.NoDataElevation;
  const bool anyData = std::any_of(s.ElevationGrid.data(), s.ElevationGrid.data() + s.ElevationGrid.size(),
                                   [prefill](int16_t v) { return v != prefill; });

  if (s.MapRecord.adjust & 1) ports.AdjustUnitHeights();

  sink.Begin(kStatisticsJobKind);
  s.MapRecord.hmin = 9999;
  s.MapRecord.hmax = -999;
  if (const auto stat = ZV_MAKER_ENTRY(getmapstat)) {
    ZvMapRecord lib = ToLibraryMapRecord(s.MapRecord);
    const ZvGrid grid = LibraryGridView();
    stat(&lib, &grid, s.NoDataElevation);
    s.MapRecord.hmin = lib.hmin;
    s.MapRecord.hmax = lib.hmax;
    s.MapRecord.hmoy = lib.hmoy;
  }
  if (s.MapRecord.hmin > s.MapRecord.hmax) s.MapRecord.hmin = s.MapRecord.hmax = s.NoDataElevation;
  s.MapRecord.minx = s.MapRecord.hmin;
  s.MapRecord.maxx = s.MapRecord.hmax;
  TerrainPorts().RebuildColorThresholds();

  if (ports.DrawMapPicture) ports.DrawMapPicture(MapPictureFileName());
  if (s.MapRecord.adjust & 2) ports.ShowMergeDialog();
  if (s.MapRecord.adjust & 4) ports.GreyActivePicture(sink);
  LoadLandCover(sink);
  ports.RedrawNetworkIfSmall();
  UpdateMapHistory(0);
  // The map picture's drawing and the land-cover load end their own jobs,
  // which already restored the interface and said "completed"; a second end
  // would find no job running and report the finished extraction as stopped
  // by the user.
  if (!sink.Stopped()) sink.End();
  if (!anyData) {
    // Said in place of "completed", which would stand over a flat map; in a
    // box too when missing tiles were ignored without a question, so nothing
    // else has told the user.
    const QString text = core::ResolveText(kNoDataHex);
    sink.Status(text);
    if (s.IgnoreMissingFiles != 0) sink.Message(text, core::vbExclamation);
  }
  return ExtractionOutcome::kDone;
}

}  // namespace terrain
