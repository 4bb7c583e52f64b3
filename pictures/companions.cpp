#include "pictures/companions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/singletext.h"
#include "core/kmlfilelink.h"
#include "core/texts.h"

namespace pictures {
namespace {

// Why a corner file is refused.
// "the corner file is empty"
const char kCornerFileEmpty[] =
    "0641062706CC0644002006AF064806340647200C064706270020062E0627064406CC002006270633062A";
// "number %1 of the corners is missing or not a number"
const char kCornerMissing[] =
    "0639062F062F002000250031002006270632002006AF064806340647200C0647062700200648062C0648062F00200646062F06270631062F"
    "002006CC062700200639062F062F0020064606CC0633062A";

const QString kCrLf = QStringLiteral("\r\n");

QString List(float v) { return core::GeneralSingleText(v); }
QString List(int v) { return QString::number(v); }

QString Joined(const QStringList& lines) { return lines.join(kCrLf) + kCrLf; }

// Text of a companion in code page 1256, or UTF-8 behind its mark when the
// code page cannot hold it exactly: the info and tie-point files name the
// image, and a name with a Persian yeh or a sign outside the code page came
// out as another file's name (the Arabic yeh, "?").
QByteArray CodePage(const QStringList& lines) { return core::EncodeMarkedText(Joined(lines)); }

// Reads values the way the description and corner files are written: numbers
// separated by commas, blanks or line ends, and whole lines.
class FieldReader {
 public:
  explicit FieldReader(const QString& text) {
    lines_ = text.split(QLatin1Char('\n'));
    if (lines_.last().isEmpty()) lines_.removeLast();  // nothing after the last line end
    for (QString& l : lines_)
      if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  }
  // The rest of the current line; nullopt at the end of the text.
  std::optional<QString> Line() {
    if (line_ >= lines_.size()) return std::nullopt;
    const QString rest = lines_[line_].mid(column_);
    ++line_;
    column_ = 0;
    return rest;
  }
  // The next number; nullopt when there is none or the field is not a number.
  // Every number these files hold is kept as a single, so one beyond a
  // single's range is no number either (it would become infinite, and be
  // written back as a word no reader takes for a number).
  std::optional<double> Number() {
    const std::optional<QString> field = Field();
    if (!field) return std::nullopt;
    bool ok = false;
    const double v = field->toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return v;
  }
  // The next field: up to a comma, a blank or the line end; in double quotes
  // when it starts with one.
  std::optional<QString> Field() {
    for (;;) {
      if (line_ >= lines_.size()) return std::nullopt;
      const QString& l = lines_[line_];
      while (column_ < l.size() && (l[column_] == QLatin1Char(' ') || l[column_] == QLatin1Char('\t'))) ++column_;
      if (column_ < l.size()) break;
      ++line_;
      column_ = 0;
    }
    const QString& l = lines_[line_];
    QString out;
    if (l[column_] == QLatin1Char('"')) {
      const qsizetype end = l.indexOf(QLatin1Char('"'), column_ + 1);
      out = l.mid(column_ + 1, end < 0 ? -1 : end - column_ - 1);
      column_ = end < 0 ? l.size() : end + 1;
    } else {
      qsizetype end = column_;
      while (end < l.size() && l[end] != QLatin1Char(',') && l[end] != QLatin1Char(' ') && l[end] != QLatin1Char('\t'))
        ++end;
      out = l.mid(column_, end - column_);
      column_ = end;
    }
    // One delimiter: blanks and a comma; a line whose rest is empty is done.
    while (column_ < l.size() && (l[column_] == QLatin1Char(' ') || l[column_] == QLatin1Char('\t'))) ++column_;
    if (column_ < l.size() && l[column_] == QLatin1Char(',')) ++column_;
    if (column_ >= l.size()) {
      ++line_;
      column_ = 0;
    }
    return out;
  }

 private:
  QStringList lines_;
  qsizetype line_ = 0, column_ = 0;
};

// A companion's text: UTF-16 behind its mark as that text, and a text with
// CRs and no LF at all (an old Mac editor's) with its CRs as line ends.
QString DecodeText(const QByteArray& bytes) {
  return core::DecodeMarkedText(core::LoneCrLinesAsLf(core::Utf16AsMarkedUtf8(bytes))).text;
}

bool WriteCompanion(const QString& path, const QByteArray& bytes, CompanionResult& result) {
  QString error;
  if (core::WriteFileAtomically(path, bytes, &error)) return true;
  result.ok = false;
  result.error = error;
  return false;
}

}  // namespace

QString ShortForm(double value, int digits) {
  QString text = QString::number(value, 'g', digits).toUpper();
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return value >= 0 || text == QLatin1String("0") ? QLatin1Char(' ') + text : text;
}

QString DescriptionText(const PictureRecord& p) {
  QString source = p.Source;
  source.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  QStringList lines{List(int(p.Pictype)),         List(p.lon1) + ',' + List(p.lat1), List(p.lon2) + ',' + List(p.lat2),
                    List(p.lon3) + ',' + List(p.lat3), List(p.lon4) + ',' + List(p.lat4), source};
  if (p.Pictype == kPerspectivePicture) {
    for (float v : {p.amplx, p.phi, p.theta, p.disto, p.aper, p.size, p.ofx, p.ofy, p.w3, p.h3, p.q3, p.hmoy})
      lines << List(v);
  } else if (p.Pictype == kMapPicture) {
    lines << List(int(p.Mapmode)) << List(p.maxx) << List(p.minx) << List(p.light) << List(p.con) << List(p.bri)
          << List(int(p.c1)) << List(int(p.adjust)) << List(int(p.city)) << List(p.hmin) << List(p.hmax)
          << List(p.hmoy) << QLatin1Char('"') + p.ObjDrive + QLatin1Char('"');
  }
  return Joined(lines);
}

QByteArray EncodeDescriptionFile(const PictureRecord& picture) {
  return core::EncodeMarkedText(DescriptionText(picture));
}

PictureDescription DecodeDescriptionFile(const QByteArray& bytes) {
  PictureDescription d;
  FieldReader r(DecodeText(bytes));
  const std::optional<QString> first = r.Line();
  if (!first) return d;
  d.hasType = true;
  d.Pictype = core::RoundHalfEven16(core::LeadingNumber(*first));
  for (float& c : d.corners) {
    const std::optional<double> v = r.Number();
    if (!v) return d;
    c = float(*v);
  }
  const std::optional<QString> source = r.Line();
  if (!source) return d;
  d.hasSource = true;
  d.Source = *source;
  if (d.Pictype != kMapPicture && d.Pictype != kPerspectivePicture) return d;
  for (float& p : d.parameters) {
    const std::optional<double> v = r.Number();
    if (!v) return d;
    p = float(*v);
  }
  if (const std::optional<QString> folder = r.Field()) d.objectFolder = *folder;
  return d;
}

bool DecodeCornerFile(const QByteArray& bytes, CornerFile* out, QString* error) {
  FieldReader r(DecodeText(bytes));
  const std::optional<QString> source = r.Line();
  if (!source) {
    if (error) *error = core::ResolveText(kCornerFileEmpty);
    return false;
  }
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const std::optional<double> n = r.Number();
    if (!n) {
      if (error) *error = core::ResolveText(kCornerMissing).arg(i + 1);
      return false;
    }
    v[i] = *n;
  }
  // Longitudes are counted positive to the west. A picture across 180
  // degrees gives its east edge west of its west edge by the numbers: it is
  // taken a turn east, so the picture's longitudes run on across 180 as a
  // map's across it do, and its middle stays within 180 as a map's centre
  // does (one mostly east of 180 runs on below -180).
  const float north = float(v[1]), south = float(v[3]);
  float west = float(-v[0]), east = float(-v[2]);
  if (east < west) {
    east += 360;
    if ((double(west) + east) / 2 > 180) west -= 360, east -= 360;
  }
  out->Source = *source;
  out->corners = {west, north, east, north, east, south, west, south};
  return true;
}

void ApplyParameters(PictureRecord& p, const std::array<float, 12>& v, const QString& objectFolder) {
  auto int16 = [](float f) { return core::RoundHalfEven16(f); };
  auto byte = [](float f) { return uint8_t(std::clamp(core::RoundHalfEven(f), 0, 255)); };
  if (p.Pictype == kMapPicture) {
    p.Mapmode = int16(v[0]);
    p.maxx = v[1];
    p.minx = v[2];
    p.light = v[3];
    p.con = v[4];
    p.bri = v[5];
    p.c1 = byte(v[6]);
    p.adjust = byte(v[7]);
    p.city = byte(v[8]);
    p.hmin = v[9];
    p.hmax = v[10];
    p.hmoy = v[11];
    p.ObjDrive = objectFolder;
  } else if (p.Pictype == kPerspectivePicture) {
    p.amplx = v[0];
    p.phi = v[1];
    p.theta = v[2];
    p.disto = v[3];
    p.aper = v[4];
    p.size = v[5];
    p.ofx = v[6];
    p.ofy = v[7];
    p.w3 = v[8];
    p.h3 = v[9];
    p.q3 = v[10];
    p.hmoy = v[11];
  }
}

QString InfoCoordinate(double value, bool latitude) {
  double v = value;
  if (latitude) {
    v = std::clamp(v, -90.0, 90.0);
  } else if (v >= 180.0) {
    v -= 360.0;
  } else if (v < -180.0) {
    v += 360.0;
  }
  // The letter names the hemisphere of the place written: a corner of a map
  // across 180 keeps its longitude continuous (190 is 170 W).
  const bool negative = v < 0;
  // Tenths of a second, rounded halves to even.
  const int64_t tenths = int64_t(core::RoundHalfEvenReal(std::fabs(v) * 36000.0));
  const int64_t degrees = tenths / 36000;
  const int64_t minutes = (tenths % 36000) / 600;
  const int64_t hundredths = (tenths % 600) / 6;
  const QChar letter = latitude ? (negative ? QLatin1Char('S') : QLatin1Char('N'))
                                : (negative ? QLatin1Char('W') : QLatin1Char('E'));
  return QStringLiteral("%1.%2.%3%4")
      .arg(degrees, latitude ? 2 : 3, 10, QLatin1Char('0'))
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(hundredths, 2, 10, QLatin1Char('0'))
      .arg(letter);
}

QByteArray EncodeInfoFile(const PictureRecord& p, const QString& fileName, const QString& programTitle) {
  const QString title = programTitle + QStringLiteral(" - ") + fileName;
  qsizetype keep = std::max<qsizetype>(0, std::min<qsizetype>(30, title.size() - 4));
  // The cut falls between characters: a character written as two units
  // (an emoji, a rare CJK ideograph) astride it goes whole. Half of it is
  // no text: UTF-8 cannot write it, and a reader got a replacement mark.
  if (keep > 0 && keep < title.size() && title.at(keep - 1).isHighSurrogate() && title.at(keep).isLowSurrogate())
    --keep;
  return CodePage({InfoCoordinate(p.lat1, true) + QStringLiteral(", ") + InfoCoordinate(p.lon1, false),
                   InfoCoordinate(p.lat3, true) + QStringLiteral(", ") + InfoCoordinate(p.lon3, false),
                   title.left(keep)});
}

QByteArray EncodeTiepointFile(const PictureRecord& p, const QString& fileName, int32_t width, int32_t height) {
  const QChar tab(QLatin1Char('\t'));
  return CodePage({QStringLiteral("#FILENAME") + tab + fileName, QStringLiteral("URL") + tab + fileName,
                   QStringLiteral("TIEPOINT\t0\t0\t") + ShortForm(p.lon1) + tab + ShortForm(p.lat1),
                   QStringLiteral("TIEPOINT\t%1\t%2\t").arg(width - 1).arg(height - 1) + ShortForm(p.lon3) + tab +
                       ShortForm(p.lat3)});
}

namespace {

// The image's outer edges and its pixel size. A picture's corners are the
// centres of its corner pixels (pixel (0, 0) lies on lon1, lat1, pixel
// (width - 1, height - 1) on lon3, lat3), so its edges lie half a pixel
// beyond them. A picture one pixel wide or high has no pixel size that way:
// it keeps its corners as edges and the span over its one pixel.
struct ImageEdges {
  double west = 0, north = 0, east = 0, south = 0;
  double xScale = 0, yScale = 0;  // degrees a pixel across and down
};

ImageEdges EdgesOf(const PictureRecord& p, int32_t width, int32_t height) {
  ImageEdges e;
  const double lonSpan = double(p.lon2) - p.lon1, latSpan = double(p.lat2) - p.lat3;
  e.xScale = lonSpan / (width > 1 ? width - 1 : width);
  e.yScale = latSpan / (height > 1 ? height - 1 : height);
  const double halfX = width > 1 ? e.xScale / 2 : 0, halfY = height > 1 ? e.yScale / 2 : 0;
  e.west = p.lon1 - halfX;
  e.east = p.lon3 + halfX;
  e.north = p.lat1 + halfY;
  e.south = p.lat3 - halfY;
  return e;
}

}  // namespace

QByteArray EncodeOverlayKml(const PictureRecord& p, const QString& image, int32_t width, int32_t height) {
  // The box holds the image's edges; a box reaches no further than the poles.
  // The edges are worked out in double precision and written as such: in
  // seven digits a fine picture far from Greenwich lost its half pixel.
  // A picture turned upside down (its first corner south-east of its third)
  // is the box of its ground turned about its middle by half a turn: the
  // box's edges are named by where they lie, and the turn is written.
  ImageEdges e = EdgesOf(p, width, height);
  const bool turned = e.north < e.south && e.east < e.west;
  if (turned) {
    std::swap(e.north, e.south);
    std::swap(e.east, e.west);
  }
  const double north = std::clamp(e.north, -90.0, 90.0), south = std::clamp(e.south, -90.0, 90.0);
  const QString name = core::EscapeXml(core::GetFileNamePart(image));
  QStringList lines{
      QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"),
      QStringLiteral("<GroundOverlay><name>") + name + QStringLiteral("</name><color>88ffffff</color><Icon>"),
      QStringLiteral("<href>") + core::EscapeXml(core::KmlFileLink(image)) + QStringLiteral("</href>"),
      QStringLiteral("<viewBoundScale>0.75</viewBoundScale></Icon><LatLonBox>"),
      QStringLiteral("<north>") + ShortForm(north, 15) + QStringLiteral("</north>"),
      QStringLiteral("<south>") + ShortForm(south, 15) + QStringLiteral("</south>"),
      QStringLiteral("<east>") + ShortForm(e.east, 15) + QStringLiteral("</east>"),
      QStringLiteral("<west>") + ShortForm(e.west, 15) + QStringLiteral("</west>"),
      QStringLiteral("</LatLonBox></GroundOverlay></kml>")};
  if (turned) lines.insert(lines.size() - 1, QStringLiteral("<rotation>180</rotation>"));
  return core::GetUtf8XmlHeader() + kCrLf.toLatin1() + Joined(lines).toUtf8();
}

QByteArray EncodeGeoTiffTags(const PictureRecord& p, int32_t width, int32_t height) {
  const QString gap = QStringLiteral("    ");
  // The raster point (0, 0), the top-left corner of the top-left pixel
  // (pixel is area), is tied to the image's north-west edge.
  const ImageEdges e = EdgesOf(p, width, height);
  const double xScale = e.xScale, yScale = e.yScale;
  QStringList lines{QStringLiteral("Geotiff_Information:"), QStringLiteral("Version: 1"),
                    QStringLiteral("Key_Revision: 1.0"), QStringLiteral("Tagged_Information:")};
  if (yScale >= 0) {
    lines << QStringLiteral("ModelTiepointTag (2,3):")
          << QStringLiteral("0") + gap + QStringLiteral("0") + gap + QStringLiteral(" 0")
          << ShortForm(e.west, 15) + gap + ShortForm(e.north, 15) + gap + QStringLiteral(" 0")
          << QStringLiteral("ModelPixelScaleTag (1,3):")
          << ShortForm(xScale, 15) + gap + ShortForm(yScale, 15) + gap + QStringLiteral(" 0");
  } else {
    // North lies at the bottom (a picture turned upside down, or corners
    // typed so). A negative y pixel scale says so by the letter of GeoTIFF,
    // but common GIS readers take any pixel scale as north up and would put
    // the picture a whole picture height south of its place, not flipped.
    // The whole mapping is written as the model transformation instead,
    // which every reader takes as written: longitude = west + column *
    // x scale, latitude = top edge - row * y scale.
    const QString zero = QStringLiteral(" 0");
    lines << QStringLiteral("ModelTransformationTag (4,4):")
          << ShortForm(xScale, 15) + gap + zero + gap + zero + gap + ShortForm(e.west, 15)
          << zero + gap + ShortForm(-yScale, 15) + gap + zero + gap + ShortForm(e.north, 15)
          << zero + gap + zero + gap + zero + gap + zero
          << zero + gap + zero + gap + zero + gap + QStringLiteral(" 1");
  }
  // Plain LF line ends: the geotifcp of this platform takes a CR as part of
  // a key's value and refuses the file.
  lines << QStringList{QStringLiteral("End_Of_Tags."), QStringLiteral("Keyed_Information:"),
                   QStringLiteral("GTModelTypeGeoKey (Short,1): ModelTypeGeographic"),
                   QStringLiteral("GTRasterTypeGeoKey (Short,1): RasterPixelIsArea"),
                   QStringLiteral("GeographicTypeGeoKey (Short,1): GCS_WGS_84"),
                   QStringLiteral("GeogAngularUnitsGeoKey (Short,1): Angular_Degree"), QStringLiteral("End_Of_Keys."),
                   QStringLiteral("End_Of_Geotiff.")};
  return core::WideToCodePage(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

bool IsLatLonRectangle(const PictureRecord& p) {
  return std::fabs(p.lat1 - p.lat2) < 0.0001f && std::fabs(p.lat3 - p.lat4) < 0.0001f &&
         std::fabs(p.lon1 - p.lon4) < 0.0001f && std::fabs(p.lon2 - p.lon3) < 0.0001f;
}

bool WantsOverlay(const PictureRecord& p) {
  return (p.Pictype == kMapPicture || p.Pictype == kQuadPicture) && IsLatLonRectangle(p) && p.lon1 != p.lon3 &&
         p.lat1 != p.lat3;
}

QString FindGeoTiffTool(const QString& programFolder) {
  const QString local = QDir(programFolder).filePath(QStringLiteral("geotifcp"));
  const QFileInfo info(local);
  if (info.isFile() && info.isExecutable()) return local;
  return QStandardPaths::findExecutable(QStringLiteral("geotifcp"));
}

QStringList CompanionFilePaths(const QString& path) {
  const QString base = PictureBaseName(path);
  QStringList paths;
  for (const char* extension : {"sig", "dat", "inf", "geo", "kml", "tag"}) paths << base + QLatin1String(extension);
  return paths;
}

CompanionResult WriteCompanionFiles(const PictureRecord& picture, const QString& path, const QString& image,
                                    int32_t width, int32_t height, const QString& programFolder,
                                    const QString& programTitle) {
  CompanionResult result;
  const QString base = PictureBaseName(path);
  const QString fileName = core::GetFileNamePart(path);
  if (!WriteCompanion(base + QStringLiteral("dat"), EncodeDescriptionFile(picture), result)) return result;
  if (picture.Pictype == kMapPicture) {
    if (!WriteCompanion(base + QStringLiteral("inf"), EncodeInfoFile(picture, fileName, programTitle), result))
      return result;
    if (!WriteCompanion(base + QStringLiteral("geo"), EncodeTiepointFile(picture, fileName, width, height), result))
      return result;
  }
  if (!WantsOverlay(picture) || image.isEmpty()) return result;
  // The overlay names its image from its own folder, as earth browsers look
  // for it.
  const QString reference =
      QFileInfo(path).absoluteDir().relativeFilePath(QFileInfo(image).absoluteFilePath());
  if (!WriteCompanion(base + QStringLiteral("kml"), EncodeOverlayKml(picture, reference, width, height), result))
    return result;
  if (!fileName.right(4).toLower().contains(QLatin1String("tif")) || width <= 0 || height <= 0) return result;
  const QString tool = FindGeoTiffTool(programFolder);
  if (tool.isEmpty()) return result;
  // The tool runs in the program folder: it gets whole names, which also
  // never begin with '-' and so never read as its options.
  const QString tag = QFileInfo(base + QStringLiteral("tag")).absoluteFilePath();
  if (!WriteCompanion(tag, EncodeGeoTiffTags(picture, width, height), result)) return result;
  const QString output = tag.left(tag.size() - 4) + QStringLiteral("_geo.tif");
  QFile::remove(output);
  // Started directly, never through a shell: the paths come from users and
  // project files. Not waited for.
  if (QProcess::startDetached(tool, {QStringLiteral("-g"), tag, QFileInfo(path).absoluteFilePath(), output},
                              programFolder))
    result.geoTiffOutput = output;
  return result;
}

}  // namespace pictures
