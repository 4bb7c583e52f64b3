#include "pictures/mapdraw.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/makerlib.h"
#include "core/messages.h"
#include "core/system.h"
#include "core/texts.h"
#include "pictures/imagelib.h"
#include "pictures/pictureset.h"
#include "terrain/libraryrecords.h"

namespace pictures {
namespace {

// Stored texts of the map drawing.
const char kLibraryWord[] = "06A9062A06270628062E0627064606470020";  // "library "
// " drew no map: it wrote no picture file."
const char kWroteNoFile[] =
    "0020064606420634064700200631062700200631063306450020064606A90631062F003A00200641062706CC06440020062A0635064806CC"
    "063106CC00200646064606480634062A002E";
const char kLibraryName[] = "zvwdlx32";

}  // namespace

MapDrawingStateRecord& MapDrawingState() {
  static MapDrawingStateRecord state;
  return state;
}

void ResetMapDrawingState() { MapDrawingState() = MapDrawingStateRecord(); }

ZvMapRecord ToLibraryRecord(const terrain::MapRecord& m) { return terrain::ToLibraryMapRecord(m); }

void FromLibraryRecord(const ZvMapRecord& lib, terrain::MapRecord& m) { m = terrain::FromLibraryMapRecord(lib); }

ColourComponents SplitColours(const std::array<uint32_t, 12>& colours) {
  ColourComponents c;
  for (size_t i = 0; i < colours.size(); ++i) {
    c.red[i] = int16_t(colours[i] & 255);
    c.green[i] = int16_t((colours[i] / 256) & 255);
    c.blue[i] = int16_t((colours[i] / 65536) & 255);
  }
  return c;
}

MapBitmapStatus WriteMapBitmap(const QString& path, terrain::MapRecord& map, const terrain::ElevationGrid& grid,
                               const MapColourScale& scale, float contourInterval, QString* reason) {
  if (QFile::exists(path)) QFile::remove(path);
  using FastDraw = int32_t (*)(ZvMapRecord*, const ZvGrid*, const char*, int32_t, int32_t, int16_t, int16_t,
                               const int16_t*, const int16_t*, const int16_t*, const int16_t*, int16_t, float);
  auto draw = reinterpret_cast<FastDraw>(core::MakerLibrary::Instance().Resolve("fastdraw"));
  if (!draw) return MapBitmapStatus::kNoLibrary;
  // The grid's sides as the library takes them (16-bit); a grid wider than
  // that is drawn as far as the library can address it.
  const int16_t nx = int16_t(std::min<int32_t>(grid.width(), 32767));
  const int16_t ny = int16_t(std::min<int32_t>(grid.height(), 32767));
  const ZvGrid view{const_cast<int16_t*>(grid.data()), grid.LastX(), grid.LastY()};
  const ColourComponents c = SplitColours(scale.colours);
  ZvMapRecord lib = ToLibraryRecord(map);
  const QByteArray file = QFile::encodeName(path);
  // The library writes its file last and removes what it wrote when the
  // write fails: the system's error then is why there is no file.
  errno = 0;
  const int32_t drawn = draw(&lib, grid.empty() ? nullptr : &view, file.constData(), 0, 0, nx, ny,
                             scale.thresholds.data(), c.red.data(), c.green.data(), c.blue.data(),
                             int16_t(scale.classed ? 0 : -1), contourInterval);
  const int error = errno;
  FromLibraryRecord(lib, map);
  if (QFile::exists(path)) return MapBitmapStatus::kWritten;
  if (reason && drawn == 0 && error != 0) *reason = core::SystemReasonText(error);
  return MapBitmapStatus::kNoFile;
}

}  // namespace pictures

namespace pictures {

QString MapLibraryFailureText() {
  return core::ResolveText(QString::fromLatin1(kLibraryWord)) + QString::fromLatin1(kLibraryName) +
         core::ResolveText(QString::fromLatin1(kWroteNoFile));
}

QString MapBitmapFailureText(const QString& path, const QString& reason) {
  QString text = MapLibraryFailureText() + QStringLiteral("\n") + QDir::toNativeSeparators(path);
  if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
  return text;
}

void SetMapPictureRecord(PictureRecord& p, const terrain::MapRecord& map, const terrain::MapCorners& corners,
                         const QString& source) {
  p.lon1 = corners.Lon[0], p.lon2 = corners.Lon[1], p.lon3 = corners.Lon[2], p.lon4 = corners.Lon[3];
  p.lat1 = corners.Lat[0], p.lat2 = corners.Lat[1], p.lat3 = corners.Lat[2], p.lat4 = corners.Lat[3];
  p.Pictype = kMapPicture;
  p.Source = source;
  p.Mapmode = map.Mapmode;
  p.minx = map.minx;
  p.maxx = map.maxx;
  p.light = map.light;
  p.con = map.con;
  p.bri = map.bri;
  p.c1 = map.c1;
  p.adjust = map.adjust;
  p.city = corners.city != 0 ? 1 : 0;
  p.hmin = map.hmin;
  p.hmax = map.hmax;
  p.hmoy = map.hmoy;
  p.PicIsNew = true;
}

bool DrawMapInto(Picture& picture, const MapPictureInputs& in, core::JobSink& sink, QString* failure) {
  terrain::MapRecord& map = *in.map;
  const terrain::ElevationGrid& grid = *in.grid;
  bool drawn = true;
  if (map.Mapmode == 6) {
    // White: no library call, no contour lines.
    picture.MakeWhite(grid.width(), grid.height());
  } else {
    // The library writes into a private folder of this drawing.
    QTemporaryDir folder;
    const QString file = folder.isValid() ? folder.filePath(QStringLiteral("map.bmp")) : QString();
    QString reason;
    const MapBitmapStatus status = file.isEmpty()
                                       ? MapBitmapStatus::kNoFile
                                       : WriteMapBitmap(file, map, grid, in.scale, in.contourInterval, &reason);
    // The written file read back and converted to the screen's format take
    // seconds for a large map: the window answers and Stop is taken between
    // the read and the conversion and between bands of rows. A stop there
    // ends as a stop while drawing does, the picture's image as it was.
    bool stopped = false;
    if (status == MapBitmapStatus::kWritten) {
      Dib read = LoadImageBitmap(file);
      QFile::remove(file);
      QImage image;
      const bool converted = BitmapToImage(read.get(), image, [&sink] {
        sink.Pump();
        return !sink.Stopped();
      });
      stopped = sink.Stopped();
      if (!stopped) {
        // A file the image library could not read leaves the image as it was.
        picture.dib = std::move(read);
        if (converted) picture.image = std::move(image);
      }
    }
    if (status != MapBitmapStatus::kWritten || stopped) {
      // Stopped: the job ends as stopped. Not stopped: the library failed;
      // a temporary folder that could not be made or take the file is named.
      picture.Load(QString());
      if (!sink.Stopped()) {
        if (status == MapBitmapStatus::kNoLibrary)
          sink.Message(MapLibraryFailureText(), core::vbCritical);
        else if (file.isEmpty())
          sink.Message(MapBitmapFailureText(folder.path().isEmpty() ? QDir::tempPath() : folder.path(),
                                            folder.errorString()),
                       core::vbCritical);
        else
          sink.Message(MapBitmapFailureText(file, reason), core::vbCritical);
        if (failure) *failure = MapLibraryFailureText();
      }
      sink.Stop();
      drawn = false;
    }
  }
  SetMapPictureRecord(picture, map, *in.corners, in.source);
  return drawn && !sink.Stopped();
}

Picture& AddMapPicture(PictureSet& set, const MapPictureInputs& inputs, core::JobSink& sink, bool* drawn,
                       QString* failure) {
  Picture& picture = set.Add();
  set.SetCurrent(&picture);
  const bool ok = DrawMapInto(picture, inputs, sink, failure);
  if (drawn) *drawn = ok;
  return picture;
}

Picture& NewMapPicture(PictureSet& set, const MapPictureInputs& inputs, core::JobSink& sink, bool* drawn) {
  sink.Begin(1);
  Picture& picture = AddMapPicture(set, inputs, sink, drawn);
  set.NotifyChanged(picture);
  sink.End();
  return picture;
}

}  // namespace pictures
