#include "imagery/sheetmerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"
#include "imagery/imagerysettings.h"
#include "imagery/ntssheet.h"
#include "imagery/pasteframe.h"
#include "imagery/tileimage.h"
#include "pictures/imagelib.h"
#include "pictures/pixels.h"
#include "platform/archive.h"
#include "platform/internet.h"
#include "terrain/internet/download.h"

namespace imagery {
namespace {

// " of " and " sheets could be used; the picture is unchanged." (a merge
// whose downloads all failed says so instead of asking to keep nothing)
const char kOfHex[] = "0020062706320020";
const char kNoSheetUsedHex[] =
    "00200628063106AF064700200642062706280644002006270633062A06410627062F0647002006280648062F061B0020062A0635064806CC"
    "06310020062A063A06CC06CC063106CC0020064606A90631062F002E";
// " sheets could be used." (the same when the sheet index was drawn over
// the picture, which is then no longer as it was)
const char kSheetsUsedHex[] =
    "00200628063106AF064700200642062706280644002006270633062A06410627062F0647002006280648062F002E";

// "No sheet of the Canadian series lies over this picture."
constexpr char16_t kNoSheetOver[] = u"هیچ برگه نقشه کانادا روی این تصویر قرار ندارد.";

bool IsFile(const QString& path) { return QFileInfo(core::FindFileNoCase(path)).isFile(); }

// Easting and northing of a point in a UTM zone.
void Utm(double longitude, double latitude, double zone, double& e, double& n) {
  geodesy::ConvertGeoToUtm(longitude, latitude, zone);
  e = geodesy::GeodesyState().UtmResult.Easting;
  n = geodesy::GeodesyState().UtmResult.Northing;
}

// Unpacks the archive's first .tif and converts it to a JPEG picture; true
// when the picture was made.
bool UnpackSheet(const QString& zip, const QString& unpackFolder, const QString& picture) {
  QDir().mkpath(unpackFolder);
  const auto tifOnly = [](const QString& name) { return name.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive); };
  platform::UnzipToFolder(zip, unpackFolder, tifOnly);
  QStringList tifs;
  core::ListFilesSorted(unpackFolder, QStringLiteral("*.tif"), tifs, true);
  bool made = false;
  if (!tifs.isEmpty()) {
    if (TiffSizeIsSafe(tifs.first())) made = pictures::ConvertImageFile(tifs.first(), picture).value_or(false);
  }
  QDir(unpackFolder).removeRecursively();
  return made && QFileInfo(picture).isFile();
}

}  // namespace

double SheetLatitudeStep(int16_t kind) { return kind == 0 ? 1.0 : 0.25; }

double SheetLongitudeStep(int16_t kind, double south) {
  const double base = kind == 0 ? 2.0 : 0.5;
  if (south >= 80) return base * 4;
  if (south >= 68) return base * 2;
  return base;
}

QString SheetArchivePath(int16_t kind, const QString& name) {
  const QString sheet = name.left(6), series = name.left(3), letter = name.mid(3, 1);
  if (kind == 1)
    return QStringLiteral("/pub/nrcan_rncan/raster/toporama/50k_geo_tif/") + series + QLatin1Char('/') + letter +
           QStringLiteral("/toporama_") + sheet + QStringLiteral("_geo.zip");
  if (kind >= 2)
    return QStringLiteral("/pub/nrcan_rncan/image/canimage/50k/") + series + QLatin1Char('/') + letter +
           QStringLiteral("/canimage_") + sheet + QStringLiteral("_tif.zip");
  return QString();
}

SheetMergeRequest ProgramSheetMergeRequest(int16_t mode, int16_t kind) {
  const core::ProgramSettingsRecord& p = core::ProgramSettings();
  SheetMergeRequest r;
  r.mode = mode;
  r.kind = kind;
  r.contrast = p.MergeContrast;
  r.brightness = p.MergeBrightness;
  r.cacheFolder = p.ToporamaPath;
  r.cacheMode = std::clamp<int16_t>(p.ToporamaSave, 0, 2);
  r.drawIndex = ImagerySettings().ToporamaGrid != 0;
  r.host = ImagerySettings().TopoSheetHost;
  r.download = [](const QString& url, const QString& path, const QString& caption, core::JobSink& sink,
                  QString* why) { return terrain::DownloadFile(url, path, caption, false, false, false, sink, nullptr, why); };
  return r;
}

void MergeToporamaSheets(const SheetMergeRequest& request, MergeTarget& target, core::JobSink& sink) {
  sink.Pump();
  const geodesy::PictureFrame frame = target.Frame();
  if (frame.Pictype > geodesy::kQuadPicture) return;
  const float lat[4] = {frame.lat1, frame.lat2, frame.lat3, frame.lat4};
  const float lon[4] = {frame.lon1, frame.lon2, frame.lon3, frame.lon4};
  const float minLat = *std::min_element(lat, lat + 4), maxLat = *std::max_element(lat, lat + 4);
  const float minLon = *std::min_element(lon, lon + 4), maxLon = *std::max_element(lon, lon + 4);
  const float s = float(SheetLatitudeStep(request.kind));
  // The sheets whose south-west corner is (la, lo), south to north, west to east.
  const auto eachCell = [&](const std::function<bool(float la, float lo, float t)>& cell) {
    for (float la = s * std::floor(minLat / s); la <= s * std::floor(maxLat / s); la += s) {
      const float t = float(SheetLongitudeStep(request.kind, la));
      for (float lo = t * std::floor(minLon / t); lo <= t * std::floor(maxLon / t); lo += t)
        if (!cell(la, lo, t)) return false;
    }
    return true;
  };
  // A picture with no sheet over it (a map outside Canada) is said so before
  // it becomes the job's, which takes the network drawn on it off: every
  // cell was passed over in silence and the unchanged picture offered to keep.
  const bool noSheet = eachCell([&](float la, float lo, float) {
    NtsFolders f;
    return NtsSheetName(la, lo, request.kind, f).isEmpty();
  });
  if (noSheet) {
    sink.Message(QString::fromUtf16(kNoSheetOver), core::vbExclamation);
    return;
  }
  PasteFrame paste(target, sink);
  paste.Begin();
  const QString remembered = core::JobStatusText(10);
  QTemporaryDir temp((request.tempParent.isEmpty() ? QDir::tempPath() : request.tempParent) +
                     QStringLiteral("/zvsheets-XXXXXX"));
  // A temporary folder that cannot be made fails the merge, as does a
  // picture that cannot be read.
  if (!temp.isValid()) paste.Fail();
  if (!temp.isValid() || !paste.TakeTargetPixels()) return paste.End();
  const QString zip = temp.path() + QStringLiteral("/sheet.zip");

  // An empty cache folder means no cache.
  QString root = request.cacheFolder.trimmed().isEmpty() ? QString() : request.cacheFolder;
  if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')) && !root.endsWith(QLatin1Char('\\'))) root += QLatin1Char('/');
  MergeOptions options;
  options.Mode = request.mode;
  options.Contrast = request.contrast;
  options.Brightness = request.brightness;
  const pictures::WarpOptions warp = MergeWarpOptions(options, false, false, true);

  // The sheets whose south-west corner is (la, lo), south to north, west to east.
  const auto walk = [&](const std::function<bool(float la, float lo, float t, const QString& name,
                                                 const NtsFolders& f)>& sheet) {
    return eachCell([&](float la, float lo, float t) {
      NtsFolders f;
      const QString name = NtsSheetName(la, lo, request.kind, f);
      if (!name.isEmpty() && !sheet(la, lo, t, name, f)) return false;
      return paste.PumpAndTest();
    });
  };

  int32_t sheets = 0, pasted = 0;
  QString firstFailure;  // the first download that failed: its address and why
  const bool walked = walk([&](float la, float lo, float t, const QString& name, const NtsFolders& f) {
    ++sheets;
    const QString jpgName = name.left(name.size() - 3) + QStringLiteral("jpg");
    const QString dir = root.isEmpty() ? QString()
                                       : root + f.folder + QLatin1Char('/') + f.kindFolder + QLatin1Char('/') +
                                             f.bandFolder + QLatin1Char('/');
    QString picture;
    if (!dir.isEmpty() && (request.kind == 0 || request.cacheMode == 2) && IsFile(dir + name))
      picture = core::FindFileNoCase(dir + name);
    else if (!dir.isEmpty() && IsFile(dir + jpgName))
      picture = core::FindFileNoCase(dir + jpgName);
    if (picture.isEmpty() && request.cacheMode == 1 && !dir.isEmpty()) QDir().mkpath(dir);
    if (picture.isEmpty() && request.kind >= 1 && request.cacheMode < 2 && request.download) {
      sink.Status(terrain::GetDownloadStatusText() + name);
      const QString url = QStringLiteral("http://") + request.host + SheetArchivePath(request.kind, name);
      QString why;
      if (request.download(url, zip, name, sink, &why) == 1) {
        const QString converted = temp.path() + QLatin1Char('/') + jpgName;
        if (UnpackSheet(zip, temp.path() + QLatin1Char('/') + name.left(6), converted)) {
          picture = converted;
          if (request.cacheMode == 1 && !dir.isEmpty() && QFileInfo(dir).isDir() &&
              core::CopyFileAtomically(converted, dir + jpgName)) {
            QFile::remove(converted);
            picture = dir + jpgName;
          }
        } else if (paste.Running()) {
          // An archive that holds no sheet picture (cut short, or another
          // archive under the sheet's address) is a failed sheet: passed over
          // in silence, a merge of such sheets only offered the unchanged
          // picture to keep.
          why = platform::AddressWithoutPassword(url) + QStringLiteral(": ") + terrain::UnexpectedAnswerText();
        }
      }
      QFile::remove(zip);
      if (!paste.Running()) return false;
      if (!why.isEmpty()) {
        sink.Status(name + QStringLiteral(": ") + why);
        if (firstFailure.isEmpty()) firstFailure = why;
      }
    }
    if (picture.isEmpty()) return true;
    sink.Status(remembered + QLatin1Char(' ') + name.left(name.size() - 4).toUpper() + QLatin1Char(' '));
    sink.ShowProgress(0.01f);
    PixelArray sheet;
    if (!pictures::LoadImageFileToPixels(picture, sheet)) return true;
    const double w1 = sheet.width() - 1, h1 = sheet.height() - 1;
    float k[8];
    if (request.kind >= 2 && picture.endsWith(QLatin1Char('g'), Qt::CaseInsensitive)) {
      // An orthoimage is a UTM rectangle, in the zone of the sheet's middle.
      geodesy::ConvertGeoToUtm(double(lo) + t / 2.0, la, -1);
      const double zone = geodesy::GeodesyState().UtmResult.Zone;
      const double corners[4][2] = {{lo, la + s}, {lo + t, la + s}, {lo + t, la}, {lo, la}};
      double eMin = 1e30, eMax = -1e30, nMin = 1e30, nMax = -1e30;
      for (const auto& c : corners) {
        double e = 0, n = 0;
        Utm(c[0], c[1], zone, e, n);
        eMin = std::min(eMin, e), eMax = std::max(eMax, e), nMin = std::min(nMin, n), nMax = std::max(nMax, n);
      }
      if (!(eMax > eMin && nMax > nMin)) return true;  // no usable projection
      for (int i = 0; i < 4; ++i) {
        double e = 0, n = 0;
        Utm(lon[i], lat[i], zone, e, n);
        k[2 * i] = float((e - eMin) / (eMax - eMin) * w1);
        k[2 * i + 1] = float((nMax - n) / (nMax - nMin) * h1);
      }
    } else {
      for (int i = 0; i < 4; ++i) {
        k[2 * i] = float(w1 * (double(lon[i]) - lo) / t);
        k[2 * i + 1] = float(h1 * (1 - (double(lat[i]) - la) / s));
      }
    }
    paste.Paste(sheet, WarpCorners{k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]}, warp);
    ++pasted;
    paste.WriteBack();
    return paste.Running();
  });
  if (!walked || !paste.Running()) return paste.End();
  // Every sheet to fetch failed (a wrong server answers each alike): the
  // first failure says where and why.
  const bool noneFetched = pasted == 0 && !firstFailure.isEmpty();
  const auto noneFetchedText = [&](const char* tail) {
    return QStringLiteral("0") + core::ResolveText(QString::fromLatin1(kOfHex)) + QString::number(sheets) +
           core::ResolveText(QString::fromLatin1(tail)) + QStringLiteral("\r\n") + firstFailure;
  };
  if (noneFetched && !request.drawIndex) {
    // The picture is as it was: nothing to keep; the first line of what is
    // said stands on the status line.
    paste.Fail(noneFetchedText(kNoSheetUsedHex));
    paste.End();
    sink.Message(noneFetchedText(kNoSheetUsedHex), core::vbExclamation);
    return;
  }
  paste.WriteBack();

  if (request.drawIndex) {
    const bool labelled = walk([&](float la, float lo, float, const QString& name, const NtsFolders&) {
      const QString label = name.left(name.size() - 4);
      float x = 0, y = 0;
      geodesy::ConvertGeoToPixel(frame, lo, la, x, y);
      const int32_t tw = target.LabelTextWidth(label), th = target.LabelTextHeight(label);
      const int32_t lx = std::max(-1, int32_t(std::nearbyint(x)));
      const int32_t ly = std::min(frame.height + 1, int32_t(std::nearbyint(y))) - th;
      constexpr uint32_t kYellow = 0xFFFF00;
      target.FillBox(lx, ly, lx + tw, ly + th, kYellow);
      target.DrawLine(lx + tw, ly + th, lx + tw + th, ly + th, kYellow);
      target.DrawLine(lx, ly, lx, ly - th, kYellow);
      target.DrawLabel(lx, ly, label, 0x000000);
      return true;
    });
    if (!labelled) return paste.End();
    // The index labels every sheet whether or not it came: said, and then
    // offered to keep as after any merge.
    if (noneFetched) sink.Message(noneFetchedText(kSheetsUsedHex), core::vbExclamation);
  }
  paste.Finish(QStringLiteral("Toporama"));
}

}  // namespace imagery
