#include "overlays/vectorobjects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/csv.h"
#include "core/folderlisting.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "editors/labelsfile.h"
#include "geodesy/transforms.h"
#include "overlays/labelfile.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureoverlay.h"

namespace overlays {
namespace {

// "C", "C:", "C:\maps": a value naming a drive of another system.
bool IsDriveLetterValue(const QString& value) {
  if (value.isEmpty() || !value[0].isLetter()) return false;
  return value.size() == 1 || value[1] == QLatin1Char(':');
}

QString WithoutTrailingSeparators(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

QString AsFolder(const QString& path) {
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The leading decimal number of a field, as core::LeadingNumber reads its
// bytes; a field whose first non-blank byte is not ASCII reads 0.
double LeadingNumberOf(const char* b, const char* e) {
  double value = 0;
  return core::LeadingNumberOfAscii(QByteArrayView(b, e - b), value) ? value : 0;
}

// The fields of a line as ranges; quoted lines go through the CSV reader.
struct LineFields {
  int count = 0;
  std::vector<QByteArray> quoted;  // the fields of a line with quotes
  const char* begin[3] = {};
  const char* end[3] = {};
};

void SplitLine(const char* b, const char* e, LineFields& f) {
  f.count = 0;
  if (b == e) return;
  if (std::memchr(b, '"', size_t(e - b))) {
    const QStringList fields = core::ReadCsvRecord(core::CodePageToWide(QByteArray(b, e - b)), 2);
    f.quoted.clear();
    for (int i = 0; i < std::min<qsizetype>(3, fields.size()); ++i) f.quoted.push_back(fields[i].toLatin1());
    for (size_t i = 0; i < f.quoted.size(); ++i) {
      f.begin[i] = f.quoted[i].constData();
      f.end[i] = f.begin[i] + f.quoted[i].size();
    }
    f.count = int(fields.size());
    return;
  }
  const char* s = b;
  for (const char* p = b;; ++p) {
    if (p == e || *p == ',') {
      if (f.count < 3) {
        f.begin[f.count] = s;
        f.end[f.count] = p;
      }
      ++f.count;
      s = p + 1;
      if (p == e) break;
    }
  }
}

// A header field that must be a number (the width and colour).
bool WholeFieldNumber(const char* b, const char* e, int32_t& value) {
  double v = 0;
  if (!core::ReadNumberText(QString::fromLatin1(b, e - b), v)) return false;
  if (!(std::fabs(v) < 2147483647.0)) return false;
  value = core::RoundHalfEven(v);
  return true;
}

// Points of a track drawn between two runs of the window's events.
constexpr int32_t kPointsBetweenPumps = 4096;

// The band around a picture that far points are brought into: 100 pixels
// beyond each side, which keeps the painted coordinates small.
struct Band {
  double lo, maxX, maxY;
  bool Holds(double x, double y) const { return x >= lo && x <= maxX && y >= lo && y <= maxY; }
};

// The part of the segment from a to b within the band, each end moved along
// the segment (so the line keeps its direction up to the picture's edge);
// false when no part of it lies in the band or an end is not finite.
bool ClipToBand(const Band& band, double& ax, double& ay, double& bx, double& by) {
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return false;
  const double dx = bx - ax, dy = by - ay;
  double t0 = 0, t1 = 1;
  // Liang-Barsky: each side of the band cuts the parameter range.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - band.lo, band.maxX - ax, ay - band.lo, band.maxY - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double x0 = ax + t0 * dx, y0 = ay + t0 * dy;
  bx = ax + t1 * dx, by = ay + t1 * dy;
  ax = x0, ay = y0;
  return true;
}

// The ring cut to the band, side by side (Sutherland-Hodgman), so its shape
// within the picture is kept; a ring with a vertex that is not finite has its
// vertices pulled into the band one axis at a time.
void ClipRingToBand(const Band& band, std::vector<double>& xs, std::vector<double>& ys) {
  for (size_t i = 0; i < xs.size(); ++i) {
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
      for (size_t k = 0; k < xs.size(); ++k) {
        xs[k] = std::isnan(xs[k]) ? band.lo : std::clamp(xs[k], band.lo, band.maxX);
        ys[k] = std::isnan(ys[k]) ? band.lo : std::clamp(ys[k], band.lo, band.maxY);
      }
      return;
    }
  }
  std::vector<double> inX, inY;
  for (int side = 0; side < 4 && !xs.empty(); ++side) {
    inX.swap(xs);
    inY.swap(ys);
    xs.clear();
    ys.clear();
    // The signed distance inside this side (>= 0 within it).
    const auto inside = [&](double x, double y) {
      switch (side) {
        case 0: return x - band.lo;
        case 1: return band.maxX - x;
        case 2: return y - band.lo;
        default: return band.maxY - y;
      }
    };
    const size_t n = inX.size();
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      const double di = inside(inX[i], inY[i]), dj = inside(inX[j], inY[j]);
      if (di >= 0) {
        xs.push_back(inX[i]);
        ys.push_back(inY[i]);
      }
      if ((di >= 0) != (dj >= 0)) {
        const double t = di / (di - dj);
        xs.push_back(inX[i] + t * (inX[j] - inX[i]));
        ys.push_back(inY[i] + t * (inY[j] - inY[i]));
      }
    }
  }
}

// The vertex marker: a white circle of radius 1, then a black one of radius 3.
void Marker(pictures::Surface& w, double x, double y, int width, bool mask) {
  w.PaintCircleOutline(x, y, 1, 0xFFFFFF, width, mask);
  w.PaintCircleOutline(x, y, 3, 0x000000, width, mask);
}

}  // namespace

QString ObjectFolderOf(const QString& objectDrive, const QString& programFolder) {
  const QString value = core::Normalise(objectDrive.trimmed());
  if (IsDriveLetterValue(value)) return WithoutTrailingSeparators(programFolder) + QStringLiteral("/object");
  return WithoutTrailingSeparators(value);
}

QString ObjectTreeRoot(const QString& objectDrive, const QString& programFolder) {
  const QString value = core::Normalise(objectDrive.trimmed());
  if (IsDriveLetterValue(value)) return WithoutTrailingSeparators(programFolder);
  QString base = value;
  if (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
  if (base.size() > 7 && base.right(7).compare(QLatin1String("/object"), Qt::CaseInsensitive) == 0) base.chop(7);
  return base;
}

QString TileFolderName(int longitude, int latitude) {
  if (longitude > 179) longitude -= 360;
  if (longitude < -180) longitude += 360;
  return QStringLiteral("%1%2/%3%4/")
      .arg(longitude >= 0 ? QLatin1Char('E') : QLatin1Char('W'))
      .arg(std::abs(longitude), 3, 10, QLatin1Char('0'))
      .arg(latitude >= 0 ? QLatin1Char('N') : QLatin1Char('S'))
      .arg(std::abs(latitude), 2, 10, QLatin1Char('0'));
}

QStringList VectorObjectFolders(const QString& objectDrive, const QString& programFolder, const GeoBox* box) {
  // Each folder once, in the order first met. A whole-earth picture lists
  // some 65,000 tile folders for every pattern drawn: looking each up in the
  // list built so far held the drawing for minutes.
  QStringList folders;
  QSet<QString> listed;
  auto add = [&](const QString& folder) {
    if (!listed.contains(folder)) {
      listed.insert(folder);
      folders << folder;
    }
  };
  add(AsFolder(WithoutTrailingSeparators(programFolder) + QStringLiteral("/object")));
  add(AsFolder(ObjectFolderOf(objectDrive, programFolder)));
  if (!box) return folders;
  const QString tiles = AsFolder(ObjectTreeRoot(objectDrive, programFolder)) + QStringLiteral("object/");
  const int west = int(std::floor(box->minLon)), east = int(std::floor(box->maxLon));
  const int south = int(std::floor(box->minLat)), north = int(std::floor(box->maxLat));
  // A box of nonsense corners would list millions of folders: a picture
  // covers at most the whole earth.
  if (east - west > 360 || north - south > 180) return folders;
  for (int lon = west; lon <= east; ++lon)
    for (int lat = south; lat <= north; ++lat) add(tiles + TileFolderName(lon, lat));
  return folders;
}

VectorTrackReader::VectorTrackReader(const QByteArray& bytes) : bytes_(core::LoneCrLinesAsLf(bytes)) {}

bool VectorTrackReader::NextLine(const char*& begin, const char*& end) {
  if (at_ >= bytes_.size()) return false;
  const char* data = bytes_.constData();
  const char* b = data + at_;
  const char* stop = data + bytes_.size();
  const char* lf = static_cast<const char*>(std::memchr(b, '\n', size_t(stop - b)));
  const char* e = lf ? lf : stop;
  at_ = (e - data) + 1;
  if (e - b > kVectorLineByteLimit) {
    at_ = bytes_.size();
    return false;
  }
  if (e > b && e[-1] == '\r') --e;
  begin = b;
  end = e;
  return true;
}

bool VectorTrackReader::ReadHeader(VectorTrackStyle& style) {
  const char *b = nullptr, *e = nullptr;
  LineFields f;
  if (!NextLine(b, e)) return false;
  SplitLine(b, e, f);
  if (f.count != 1) return false;
  for (int i = 2; i <= 4; ++i)
    if (!NextLine(b, e)) return false;
  if (!NextLine(b, e)) return false;
  SplitLine(b, e, f);
  if (f.count <= 2) return false;
  VectorTrackStyle s;
  if (!WholeFieldNumber(f.begin[1], f.end[1], s.width) || !WholeFieldNumber(f.begin[2], f.end[2], s.color))
    return false;
  if (!NextLine(b, e)) return false;
  SplitLine(b, e, f);
  if (f.count != 1) return false;
  s.count = core::RoundHalfEven(LeadingNumberOf(f.begin[0], f.end[0]));
  style = s;
  return true;
}

bool VectorTrackReader::NextPoint(double& latitude, double& longitude, bool& segmentStart) {
  const char *b = nullptr, *e = nullptr;
  if (!NextLine(b, e)) return false;
  LineFields f;
  SplitLine(b, e, f);
  if (f.count < 3) return false;
  latitude = LeadingNumberOf(f.begin[0], f.end[0]);
  longitude = LeadingNumberOf(f.begin[1], f.end[1]);
  segmentStart = LeadingNumberOf(f.begin[2], f.end[2]) == 1;
  return true;
}

void DrawTrackObject(pictures::OverlayWindow& w, const QByteArray& bytes, bool areas, bool mask, bool markers,
                     core::JobSink& sink) {
  pictures::Surface& paint = w.Paint();
  VectorTrackReader reader(bytes);
  VectorTrackStyle style;
  if (!reader.ReadHeader(style)) return;
  // An area file without a count has no room for its vertices.
  if (areas && style.count == 0) return;
  const int32_t total = style.count == 0 ? 9999 : style.count;
  sink.SetMaximum(float(total));
  const geodesy::PictureFrame frame = FrameOf(w);
  // A track may count longitudes from 0 to 360 (350 for 10 W): a point more
  // than half a turn from the picture's middle is taken a whole turn nearer,
  // where its place on the earth is; every other point is read as it stands.
  const double middle = (double(frame.lon1) + frame.lon2 + frame.lon3 + frame.lon4) / 4;
  const auto nearTheMiddle = [middle](double lon) {
    const double off = lon - middle;
    return std::isfinite(off) && std::fabs(off) > 180 ? lon - 360 * std::round(off / 360) : lon;
  };
  const double maxX = w.BoxWidth() + 99, maxY = w.BoxHeight() + 99;
  const Band band{-100.0, maxX, maxY};
  const int width = std::max(1, style.width);

  std::vector<double> xs, ys;  // the stroke being gathered, or the ring
  bool ringInside = false;
  auto flushStroke = [&] {
    if (xs.size() >= 2) paint.PaintStroke(xs.data(), ys.data(), xs.size(), style.color, width, mask);
    xs.clear();
    ys.clear();
  };
  auto fillRing = [&] {
    if (xs.size() > 2 && ringInside) {
      ClipRingToBand(band, xs, ys);
      if (xs.size() > 2) paint.PaintRing(xs.data(), ys.data(), xs.size(), style.color, mask);
    }
    xs.clear();
    ys.clear();
    ringInside = false;
  };

  double prevX = 0, prevY = 0, endX = -200, endY = 0;
  double prevRawX = 0, prevRawY = 0;  // the previous point where it lies, beyond the band or not
  bool prevInside = false;
  double nextMark = 0;
  for (int32_t k = 1; k <= total; ++k) {
    if (double(k) / total > nextMark) {
      nextMark = double(k) / total + 0.1;
      w.Refresh();
      sink.ShowProgress(float(k));
    } else if (k % kPointsBetweenPumps == 0) {
      // A tenth of a long track takes seconds with markers: the window's
      // events run between the progress marks too, so a Stop is taken.
      sink.Pump();
    }
    if (sink.Stopped()) break;
    double lat = 0, lon = 0;
    bool segmentStart = false;
    if (!reader.NextPoint(lat, lon, segmentStart)) break;
    float fx = 0, fy = 0;
    const bool inside = geodesy::ConvertGeoToPixel(frame, float(nearTheMiddle(lon)), float(lat), fx, fy) != 0;
    const double x = std::clamp(double(fx), -100.0, maxX), y = std::clamp(double(fy), -100.0, maxY);
    const bool starts = segmentStart || k == 1;
    if (areas) {
      if (starts) fillRing();
      // Where the vertex lies: the ring is cut to the band as a whole when
      // filled, as pulling each vertex in on its own changed its shape.
      xs.push_back(fx);
      ys.push_back(fy);
      ringInside = ringInside || inside;
      continue;
    }
    if (starts) {
      flushStroke();
      if (markers) Marker(paint, x, y, width, mask);
      endX = -200;
    } else if (inside || prevInside) {
      // A point on the end of the last drawn line draws no line to itself.
      if (x != endX || y != endY) {
        // The segment is cut where it leaves the band, so it keeps its
        // direction to the picture's edge; its ends pulled in one axis at a
        // time, a road to a far point ran to the picture's corner.
        double ax = prevRawX, ay = prevRawY, bx = fx, by = fy;
        if (!ClipToBand(band, ax, ay, bx, by)) ax = prevX, ay = prevY, bx = x, by = y;
        if (xs.empty() || xs.back() != ax || ys.back() != ay) {
          flushStroke();
          xs.push_back(ax);
          ys.push_back(ay);
        }
        xs.push_back(bx);
        ys.push_back(by);
        endX = x, endY = y;
      }
      if (markers) {
        flushStroke();
        Marker(paint, x, y, width, mask);
        xs.push_back(x);
        ys.push_back(y);
      }
    }
    prevX = x, prevY = y;
    prevRawX = fx, prevRawY = fy;
    prevInside = inside;
  }
  if (areas) {
    if (!sink.Stopped()) fillRing();
  } else {
    flushStroke();
  }
}

namespace {

// The object folders that exist, in the order VectorObjectFolders gives
// them (a folder that does not exist holds no file to draw). Within one
// folder listing scope (the patterns of one picture) they are looked for
// once: a whole-earth picture has 65,160 tile folders.
QStringList ExistingObjectFolders(const QString& objectDrive, const QString& programFolder, const GeoBox* box) {
  struct Remembered {
    uint64_t scope = 0;
    QString drive, program;
    bool hasBox = false;
    GeoBox box{};
    QStringList folders;
  };
  thread_local Remembered last;
  const uint64_t scope = core::FolderListingScope::ActiveId();
  const bool same = scope != 0 && last.scope == scope && last.drive == objectDrive && last.program == programFolder &&
                    last.hasBox == (box != nullptr) &&
                    (!box || (last.box.minLon == box->minLon && last.box.maxLon == box->maxLon &&
                              last.box.minLat == box->minLat && last.box.maxLat == box->maxLat));
  if (same) return last.folders;
  QStringList existing;
  for (const QString& folder : VectorObjectFolders(objectDrive, programFolder, box))
    if (QFileInfo(core::FindFileNoCase(core::Normalise(folder))).isDir()) existing << folder;
  last = Remembered{scope, objectDrive, programFolder, box != nullptr, box ? *box : GeoBox{}, existing};
  return existing;
}

}  // namespace

void DrawVectorObjects(pictures::OverlayWindow* window, const QString& pattern, int16_t areaMode, int16_t markers,
                       core::JobSink& sink) {
  if (!window || sink.Stopped()) return;
  // The tile folders are looked for through listings of their parents made
  // once, not once a folder (the drawing only reads).
  core::FolderListingScope listings;
  QString namePattern = core::GetFileNamePart(pattern);
  const QString folderPart = core::GetFolderPart(pattern);
  QStringList folders;
  const bool single = !folderPart.isEmpty();
  if (single) {
    folders << core::Normalise(folderPart);
  } else {
    const GeoBox box = BoundingBox(FrameOf(*window));
    const bool corners = IsGeoreferenced(window);
    folders = ExistingObjectFolders(core::ProgramSettings().ObjectDrive, core::ProgramFolder(), corners ? &box : nullptr);
  }
  for (const QString& folder : folders) {
    QStringList names;
    if (core::ListFilesSorted(folder, namePattern, names, false) == 0) continue;
    for (const QString& name : names) {
      if (sink.Stopped()) return;
      const QString path = AsFolder(folder) + name;
      if (name.endsWith(QLatin1String("dat"), Qt::CaseInsensitive)) {
        DrawLabelFile(window, path, &sink);
      } else {
        QFile file(core::FindFileNoCase(path));
        QByteArray bytes;
        const bool opened = file.size() <= kVectorFileByteLimit && core::OpenRegularFile(file);
        if (file.size() > kVectorFileByteLimit || (opened && !core::ReadWholeWithin(file, kVectorFileByteLimit, bytes))) {
          // Not read: the user is told which file is left undrawn and why.
          sink.Message(QDir::toNativeSeparators(path) + QStringLiteral(": ") + core::ResolveText(editors::kLargerThan64MiB),
                       core::vbExclamation);
        } else if (opened) {
          const bool mask = name.size() >= 3 && name[2].toLower() == QLatin1Char('m');
          DrawTrackObject(*window, bytes, areaMode != 0, mask, markers != 0, sink);
        }
      }
      window->Refresh();
      if (single) return;
    }
  }
}

void DrawVectorObjectsOnCurrentPicture(const QString& pattern, bool fill, int16_t markers, core::JobSink& sink) {
  pictures::Picture* current = pictures::Pictures().Current();
  if (!current) return;
  pictures::PictureOverlay overlay(*current);
  DrawVectorObjects(&overlay, pattern, fill ? int16_t(-1) : int16_t(0), markers, sink);
  overlay.Show();
}

}  // namespace overlays
