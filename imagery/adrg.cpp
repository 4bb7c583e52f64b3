#include "imagery/adrg.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/paths.h"
#include "imagery/mergeoptions.h"
#include "imagery/pasteframe.h"
#include "zvwdlx32/zvwdlx32.h"

namespace imagery {
namespace {

constexpr char kFieldTerminator = 0x1e;
// A header file is a few kilobytes; the largest tile map (999 x 999 entries
// of five characters) is under 5 MB.
constexpr qint64 kMaxHeaderBytes = 16 * 1024 * 1024;
constexpr int kTileSide = 128;
// "ADRG file not found"
const char16_t kNotFoundText[] = u"فایل ADRG یافت نگردید";

QByteArray ReadWhole(const QString& path, bool* ok) {
  QFile f(path);
  QByteArray bytes;
  *ok = core::OpenRegularFile(f) && f.size() <= kMaxHeaderBytes && core::ReadWholeWithin(f, kMaxHeaderBytes, bytes);
  return bytes;
}

// The position of a record's identifier: after a field terminator; the search
// ends at a zero byte and at the end of the file. -1 when not found.
qsizetype FindRecord(const QByteArray& bytes, const char* identifier) {
  for (qsizetype i = 0; i + 6 <= bytes.size() && bytes[i] != '\0'; ++i)
    if (bytes[i] == kFieldTerminator && bytes.mid(i + 1, 5) == identifier) return i + 1;
  return -1;
}

// n bytes at offset `at` from the record's identifier; false when the file ends first.
bool Field(const QByteArray& bytes, qsizetype record, qsizetype at, qsizetype n, QByteArray& out) {
  if (record + at + n > bytes.size()) return false;
  out = bytes.mid(record + at, n);
  return true;
}

bool Number(const QByteArray& text, double& value) {
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value);
}

// A name read from a header that may become part of a path: no separator,
// no "..", not empty.
bool SafeName(const QByteArray& name) {
  return !name.isEmpty() && !name.contains('/') && !name.contains('\\') && !name.contains("..") &&
         !name.contains('\0');
}

}  // namespace

AdrgSetHeaderRecord& AdrgSetHeader() {
  static AdrgSetHeaderRecord header;
  return header;
}

bool ParseAdrgAngle(const QByteArray& text, int degreeDigits, double& degrees) {
  const qsizetype n = 1 + degreeDigits + 2 + 5;
  if (text.size() < n) return false;
  double d = 0, m = 0, s = 0;
  if (!Number(text.mid(1, degreeDigits), d) || !Number(text.mid(1 + degreeDigits, 2), m) ||
      !Number(text.mid(n - 5, 5), s))
    return false;
  degrees = d + (m + s / 60.0) / 60.0;
  if (text[0] == '-') degrees = -degrees;
  return true;
}

QString ReadAdrgHeader(const QString& folderText) {
  const QString folderTrimmed = folderText.trimmed();
  if (folderTrimmed.size() <= 1) return QString();  // a drive letter names no folder here
  const QString folder = core::FindFileNoCase(folderTrimmed);
  const QString thf = core::FindFileNoCase(QDir(folder).filePath(QStringLiteral("transh01.thf")));
  if (!QFileInfo(thf).isFile()) return QString();
  bool ok = false;
  const QByteArray transmittal = ReadWhole(thf, &ok);
  const qsizetype vth = ok ? FindRecord(transmittal, "VTH01") : -1;
  QByteArray setName;
  if (vth < 0 || !Field(transmittal, vth, 245, 8, setName)) return QString();
  setName = setName.trimmed();
  if (!SafeName(setName)) return QString();
  const QString setFolder = core::FindFileNoCase(QDir(folder).filePath(QString::fromLatin1(setName)));
  const QString gen =
      core::FindFileNoCase(QDir(setFolder).filePath(QString::fromLatin1(setName) + QStringLiteral(".gen")));
  const QByteArray general = ReadWhole(gen, &ok);
  const qsizetype gin = ok ? FindRecord(general, "GIN01") : -1;
  if (gin < 0) return QString();
  QByteArray arv, brv, lso, pso, nfl, nfc, imageName;
  double arvValue = 0, brvValue = 0, lon = 0, lat = 0, rows = 0, columns = 0;
  if (!Field(general, gin, 136, 8, arv) || !Field(general, gin, 144, 8, brv) || !Field(general, gin, 152, 11, lso) ||
      !Field(general, gin, 163, 10, pso) || !Field(general, gin, 262, 3, nfl) || !Field(general, gin, 265, 3, nfc) ||
      !Field(general, gin, 285, 12, imageName))
    return QString();
  // A set without a positive scale cannot be placed: not recognised.
  if (!Number(arv, arvValue) || !Number(brv, brvValue) || arvValue <= 0 || brvValue <= 0 ||
      !ParseAdrgAngle(lso, 3, lon) || !ParseAdrgAngle(pso, 2, lat))
    return QString();
  if (!Number(nfl, rows)) rows = 0;
  if (!Number(nfc, columns)) columns = 0;
  imageName = imageName.trimmed();
  if (!SafeName(imageName)) return QString();
  AdrgSetHeaderRecord& h = AdrgSetHeader();
  h.Arv360 = arvValue / 360.0;
  h.Brv360 = brvValue / 360.0;
  h.OriginLon = float(lon);
  h.OriginLat = float(lat);
  h.TileRows = int16_t(std::clamp(rows, 1.0, 999.0));
  h.TileColumns = int16_t(std::clamp(columns, 1.0, 999.0));
  const size_t tiles = size_t(h.TileRows) * size_t(h.TileColumns);
  h.AdrgTileMap.assign(tiles, 0);
  const QString image = core::FindFileNoCase(QDir(setFolder).filePath(QString::fromLatin1(imageName)));
  QByteArray flag;
  if (!Field(general, gin, 297, 1, flag)) return image;
  // A tile number beyond 16 bits cannot be passed on: such a position holds no tile.
  const auto tileNumber = [](double v) { return v >= 1 && v <= 32767 ? int16_t(std::lround(v)) : int16_t(0); };
  if (flag == "N") {
    for (size_t k = 0; k < tiles; ++k) h.AdrgTileMap[k] = tileNumber(double(k + 1));
    return image;
  }
  // The tile map begins after the second field terminator past offset 285.
  qsizetype at = gin + 285;
  for (int terminators = 0; terminators < 2; ++terminators) {
    at = general.indexOf(kFieldTerminator, at);
    if (at < 0) return image;
    ++at;
  }
  for (size_t k = 0; k < tiles; ++k, at += 5) {
    QByteArray entry;
    if (!Field(general, at, 0, 5, entry)) return image;
    double v = 0;
    h.AdrgTileMap[k] = Number(entry, v) ? tileNumber(v) : int16_t(0);
  }
  return image;
}

void LoadAdrgMap(int16_t mode, MergeTarget& target, const QString& folder, float contrast, float brightness,
                 core::JobSink& sink, AdrgTileDrawer draw) {
  sink.Pump();
  const geodesy::PictureFrame f = target.Frame();
  if (f.Pictype > geodesy::kQuadPicture) return;
  if (!draw) draw = ZV_MAKER_ENTRY(getadrg);
  PasteFrame paste(target, sink);
  paste.Begin();
  sink.Pump();
  // The data sets: the folder itself, or every entry of it that is one.
  QStringList sets;
  if (!ReadAdrgHeader(folder).isEmpty()) {
    sets << folder;
  } else if (folder.trimmed().size() > 1) {
    const QDir dir(core::FindFileNoCase(folder.trimmed()));
    const QStringList entries = core::FolderEntryNames(dir, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
      if (!e.startsWith(QLatin1Char('.')) && !ReadAdrgHeader(dir.filePath(e)).isEmpty()) sets << dir.filePath(e);
  }
  if (sets.isEmpty()) {
    // A folder this user may not list is no folder without charts: why is said.
    QString told = QString::fromUtf16(kNotFoundText) + QStringLiteral("\r\n") + folder;
    const QString why = core::FolderCannotBeOpenedReason(core::FindFileNoCase(folder.trimmed()));
    if (!why.isEmpty()) told += QStringLiteral("\r\n") + why;
    sink.Message(told, core::vbExclamation);
    paste.Fail(told);  // its first line stands on the status line
    return paste.End();
  }
  if (!draw || !paste.TakeTargetPixels()) return paste.End();
  // The picture's box and its size in picture pixels.
  const float lats[4] = {f.lat1, f.lat2, f.lat3, f.lat4}, lons[4] = {f.lon1, f.lon2, f.lon3, f.lon4};
  const double south = *std::min_element(lats, lats + 4), north = *std::max_element(lats, lats + 4);
  const double west = *std::min_element(lons, lons + 4), east = *std::max_element(lons, lons + 4);
  const double dLon = east - west, dLat = north - south;
  float px[4], py[4];
  const double cornerLon[4] = {west, east, east, west}, cornerLat[4] = {north, north, south, south};
  for (int k = 0; k < 4; ++k) geodesy::ConvertGeoToPixel(f, float(cornerLon[k]), float(cornerLat[k]), px[k], py[k]);
  const auto length = [&](int a, int b) { return std::hypot(double(px[b]) - px[a], double(py[b]) - py[a]); };
  // The buffer's pixels are laid out as the picture's: the first column's
  // centre on the box's west edge, the last one's on its east edge (and so
  // for the rows), so there is one pixel more than the edges are long and the
  // paste below maps the buffer onto the picture without stretching it.
  const double w = std::round((length(0, 1) + length(3, 2)) / 2) + 1;
  const double hh = std::round((length(0, 3) + length(1, 2)) / 2) + 1;
  core::PixelArray buffer;
  if (!(dLon > 0) || !(dLat > 0) || !(w >= 2) || !(hh >= 2) || w > core::PixelArray::kMaxSide ||
      hh > core::PixelArray::kMaxSide || !buffer.Allocate(int32_t(w), int32_t(hh)))
    return paste.End();
  const int32_t W = buffer.width(), H = buffer.height();
  std::fill(buffer.data(), buffer.data() + size_t(W) * size_t(H), 0xFFFFFFu);
  ZvPixels view{buffer.data(), W, H};
  const auto fitsInt16 = [](double v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
  };
  bool drawn = false;
  // The bar runs once over all the sets, each its share, row by row of tiles.
  double setsBefore = -1;  // the sets before this one
  for (const QString& set : sets) {
    setsBefore += 1;
    const QString path = ReadAdrgHeader(set);
    if (path.isEmpty()) continue;
    const AdrgSetHeaderRecord& h = AdrgSetHeader();
    const QByteArray imagePath = QFile::encodeName(path);
    // Image pixels per buffer pixel, and where the image's top-left corner
    // lies from buffer pixel (0, 0) in buffer pixels: kept to the fraction,
    // so each tile is placed to the nearest buffer pixel of its true place
    // rather than the whole chart shifted by a rounded offset.
    const double sx = dLon / (W - 1) * h.Arv360, sy = dLat / (H - 1) * h.Brv360;
    const double stepx = kTileSide / sx, stepy = kTileSide / sy;
    const double offX = (west - h.OriginLon) * h.Arv360 / sx;
    const double offY = (double(h.OriginLat) - north) * h.Brv360 / sy;
    double r = std::floor(offY / stepy);
    double y0 = -(offY - r * stepy);
    // Rows above the chart are passed over at once, and the walk ends below it.
    if (r < 0) {
      y0 += -r * stepy;
      r = 0;
    }
    for (; y0 < H && r < h.TileRows; y0 += stepy, r += 1) {
      double c = std::floor(offX / stepx);
      double x0 = -(offX - c * stepx);
      if (c < 0) {
        x0 += -c * stepx;
        c = 0;
      }
      for (; x0 < W && c < h.TileColumns; x0 += stepx, c += 1) {
        const int16_t t = h.Tile(int32_t(r), int32_t(c));
        // The buffer pixel whose square starts nearest the tile's corner
        // (a pixel's square runs half a pixel either side of its centre).
        const double xr = std::ceil(x0), yr = std::ceil(y0);
        if (t <= 0 || !fitsInt16(xr) || !fitsInt16(yr)) continue;
        draw(imagePath.constData(), &view, int16_t(t - 1), int16_t(xr), int16_t(yr), float(sy), float(sx));
        drawn = true;
        sink.Pump();
        if (sink.Stopped()) return paste.End();
      }
      sink.ShowProgress(float(paste.Maximum() * (setsBefore + std::min(1.0, (y0 + stepy) / H)) / sets.size()));
    }
  }
  if (!drawn) return paste.End();
  float k[8];
  for (int c = 0; c < 4; ++c) {
    k[2 * c] = float((double(lons[c]) - west) / dLon * (W - 1));
    k[2 * c + 1] = float((north - double(lats[c])) / dLat * (H - 1));
  }
  MergeOptions o;
  o.Mode = mode;
  o.Contrast = contrast;
  o.Brightness = brightness;
  // The paste reports no rows: they would take the bar back to its start.
  paste.Paste(buffer, WarpCorners{k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]},
              MergeWarpOptions(o, false, false, true));
  if (paste.Running()) {
    sink.ShowProgress(paste.Maximum());
    paste.WriteBack();
  }
  paste.Finish(QStringLiteral("ADRG"));
}

}  // namespace imagery
