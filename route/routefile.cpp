#include "route/routefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "route/trackfile.h"

namespace route {
namespace {

constexpr double kEarthRadiusKm = 6367;
constexpr double kDegree = 3.14159265358979323846 / 180;
constexpr int kFieldCount = 10;  // fields kept of a line; later ones are dropped

// Stored texts.
const char kCannotOpen[] =  // the route file could not be opened:
    "0641062706CC064400200645063306CC06310020062806270632002006460634062F003A0020";
const char kTooLarge[] =  // the route file is larger than 64 MiB:
    "0641062706CC064400200645063306CC0631002006280632063106AF062A06310020062706320020003600340020064506AF06270628062706CC"
    "062A002006270633062A003A0020";
const char kLongLine[] =  // a line longer than 64 KiB in the route file:
    "06330637063106CC0020062806CC0634002006270632002000360034002006A906CC064406480628062706CC062A0020062F0631002006410627"
    "06CC064400200645063306CC0631003A0020";
const char kTooManyLines[] =  // the route file has more than 99999 lines:
    "0641062706CC064400200645063306CC06310020062806CC063400200627063200200039003900390039003900200633063706310020062F0627"
    "0631062F003A0020";
const char kNoStep[] =  // the route step is not valid:
    "06AF0627064500200645063306CC0631002006450639062A062806310020064606CC0633062A003A0020";
const char kNoLines[] =  // the route file has no line to read:
    "0641062706CC064400200645063306CC0631002006330637063106CC002006280631062706CC0020062E064806270646062F064600200646062F"
    "06270631062F003A0020";
const char kFewPoints[] =  // fewer than two route points lie in the picture:
    "06A90645062A06310020062706320020062F06480020064606420637064700200645063306CC06310020062F06310020062A0635064806CC0631"
    "002006270633062A003A0020";
const char kCut[] =  // the route is cut at 1000000 points:
    "0645063306CC06310020062F0631002000310030003000300030003000300020064606420637064700200628063106CC062F064700200634062F"
    "003A0020";
const char kOffTheEarth[] =  // invalid coordinates in the route file:
    "0645062E062A06350627062A00200646062706450639062A062806310020062F063100200641062706CC064400200645063306CC0631003A0020";
const char kLine[] = "0633063706310020";  // line

// What the reader tells: the stored text, the file and, where one is to
// blame, the line.
QString Told(const char* what, const QString& path, int64_t line = 0) {
  QString text = core::ResolveText(what) + QDir::toNativeSeparators(path);
  if (line > 0) text += QStringLiteral(" (") + core::ResolveText(kLine) + QString::number(line) + QLatin1Char(')');
  return text;
}

// The blanks QString::trimmed takes away that ASCII holds.
bool IsAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
QByteArrayView TrimmedAscii(QByteArrayView t) {
  qsizetype a = 0, b = t.size();
  while (a < b && IsAsciiBlank(t[a])) ++a;
  while (b > a && IsAsciiBlank(t[b - 1])) --b;
  return t.sliced(a, b - a);
}

// The file is read as UTF-8 bytes: the bytes themselves when they are all
// ASCII (then the code page changes nothing), else the code page's text
// written as UTF-8. Separators, quotes, digits and the sentence names are
// ASCII in both, so lines and fields split where the text's do; where a
// field holds other characters, it is read as text (the *Text fallbacks
// below), so every line decodes exactly as its text does.

// The leading number of a field, as core::LeadingNumber reads the field's
// text: from the bytes, unless its first non-blank byte is not ASCII.
double FieldNumber(QByteArrayView f) {
  double value = 0;
  return core::LeadingNumberOfAscii(f, value) ? value : core::LeadingNumber(QString::fromUtf8(f));
}

// Whether the field's text begins with a number, blanks before it skipped as
// core::LeadingNumber skips them: a sign, a point, then a digit. A field of
// text has none (and reads as 0).
bool BeginsWithNumber(QByteArrayView f) {
  const QString t = QString::fromUtf8(f).trimmed();
  qsizetype i = 0;
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
  if (i < t.size() && t[i] == QLatin1Char('.')) ++i;
  return i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9');
}

// toUpper().startsWith(prefix) of the field's text; the prefix is ASCII capitals.
bool StartsWithUpper(QByteArrayView f, QLatin1StringView prefix) {
  const qsizetype n = std::min(f.size(), prefix.size());
  if (!core::AllAscii(f.first(n))) return QString::fromUtf8(f).toUpper().startsWith(prefix);
  if (f.size() < prefix.size()) return false;
  for (qsizetype i = 0; i < prefix.size(); ++i) {
    char c = f[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

// DecodeNmeaAngle on the fields' bytes.
bool FieldNmeaAngle(QByteArrayView text, int degreeDigits, QByteArrayView hemisphere, float& value) {
  if (!core::AllAscii(text) || !core::AllAscii(hemisphere))
    return DecodeNmeaAngle(QString::fromUtf8(text), degreeDigits, QString::fromUtf8(hemisphere), value);
  const QByteArrayView t = TrimmedAscii(text);
  if (t.size() < degreeDigits) return false;
  const double degrees = FieldNumber(t.first(degreeDigits)) + FieldNumber(t.sliced(degreeDigits)) / 60.0;
  const bool positive = hemisphere.size() == 1 && (hemisphere[0] == 'N' || hemisphere[0] == 'n' ||
                                                   hemisphere[0] == 'E' || hemisphere[0] == 'e');
  value = static_cast<float>(positive ? degrees : -degrees);
  return true;
}

// One line's fields 1 to 10 (empty where the line has fewer), split as
// core::ReadCsvRecord splits the line's text: at TABs in mode 1, else at
// commas outside double quotes, which group and are removed. The views stay
// valid until the next Split.
class FieldSplitter {
 public:
  QByteArrayView operator()(int number) const {
    return number >= 1 && number <= kFieldCount ? fields_[size_t(number - 1)] : QByteArrayView();
  }

  void Split(QByteArrayView line, int16_t mode, int wanted = kFieldCount) {
    fields_.fill(QByteArrayView());
    // A line ends at its LF; every CR in it is dropped.
    if (line.endsWith('\r')) line.chop(1);
    if (line.contains('\r')) {
      clean_ = line.toByteArray();
      clean_.replace('\r', QByteArray());
      line = clean_;
    }
    const bool tabMode = mode == 1;
    if (!tabMode && line.contains('"')) {
      // Quotes: the CSV reader's own rules on the line's text.
      const QStringList f = core::ReadCsvRecord(QString::fromUtf8(line), mode);
      for (int i = 0; i < kFieldCount && i < f.size(); ++i) {
        quoted_[size_t(i)] = f[i].toUtf8();
        fields_[size_t(i)] = quoted_[size_t(i)];
      }
      return;
    }
    const char sep = tabMode ? '\t' : ',';
    qsizetype from = 0;
    for (int i = 0; i < wanted; ++i) {
      const qsizetype at = line.indexOf(sep, from);
      const qsizetype end = at < 0 ? line.size() : at;
      fields_[size_t(i)] = line.sliced(from, end - from);
      if (at < 0) break;
      from = at + 1;
    }
  }

 private:
  std::array<QByteArrayView, kFieldCount> fields_{};
  std::array<QByteArray, kFieldCount> quoted_;
  QByteArray clean_;
};

// Splits and reads the route one piece at a time.
class RouteReader {
 public:
  RouteReader(const RouteReadRequest& request, RouteReadResult& result) : request_(request), result_(result) {}

  // The pump at the first call and then at most once a second; false when
  // the job was stopped.
  bool Pump() {
    if (clock_.isValid() && clock_.elapsed() < 1000) return true;
    clock_.start();
    return !request_.pump || request_.pump();
  }

  // The point step for one decoded point; false at the point limit.
  bool Step(float lat1, float lon1, float alt1, bool segmentBreak) {
    if (lat1 == 0 && lon1 == 0) return true;
    if (accepted_ && lat1 == lat0_ && lon1 == lon0_ && alt1 == alt0_) return true;
    if (!accepted_) {
      accepted_ = true;
      Become(lat1, lon1, alt1);
      return true;
    }
    bool ok = true;
    if (segmentBreak) {
      // The piece before ends at P0; nothing joins it to P1.
      if (Inside(lat0_, lon0_) && columns_.Count() >= 2 && lastSteps_ != -1 && !endStored_)
        ok = Store(lat0_, lon0_, alt0_);
      lastSteps_ = -1;
      run_ = false;
      endStored_ = false;  // P1, the break point, is not stored yet
    } else {
      ok = Resample(lat1, lon1, alt1);
    }
    Become(lat1, lon1, alt1);
    return ok;
  }

  // The route reaches the file's last point: stored unless the last piece
  // ended on it already.
  bool Finish() {
    if (!accepted_ || endStored_) return true;
    if (!Inside(lat0_, lon0_)) return true;
    return Store(lat0_, lon0_, alt0_);
  }

  bool RunFlag() const { return run_; }
  RouteInputColumns& Columns() { return columns_; }

 private:
  void Become(float lat, float lon, float alt) {
    lat0_ = lat, lon0_ = lon, alt0_ = alt;
  }
  bool Inside(float lat, float lon) const {
    float x = 0, y = 0;
    return geodesy::ConvertGeoToPixel(request_.frame, lon, lat, x, y) == -1;
  }
  bool Store(float lat, float lon, float alt) {
    if (columns_.Count() >= kRoutePointLimit) {
      result_.message = Told(kCut, request_.path);
      return false;
    }
    columns_.Latitude.push_back(lat);
    columns_.Longitude.push_back(lon);
    columns_.FileAltitude.push_back(alt);
    columns_.SegmentStart.push_back(run_ ? 0 : 1);
    run_ = true;
    return true;
  }
  bool Resample(float lat1, float lon1, float alt1) {
    const double phiM = (double(lat0_) + double(lat1)) / 2.0;
    const double dLat = double(lat1) - double(lat0_), dAlt = double(alt1) - double(alt0_);
    const double dLon = LongitudeStep(lon0_, lon1);
    // A piece across the meridian where the longitudes jump: its points are
    // brought back within +-180 as they are made.
    const bool across = dLon != double(lon1) - double(lon0_);
    const double d = std::sqrt(dLat * dLat + std::pow(dLon * std::cos(phiM * kDegree), 2)) * kDegree * kEarthRadiusKm *
                     1000 / request_.stepMetres;
    const double n = std::floor(d);
    const double D = std::max(d, 1.0);
    endStored_ = false;
    for (double s = 0; s <= n; ++s) {
      const double f = s / D;
      const float lat = static_cast<float>(lat0_ + f * dLat);
      double along = lon0_ + f * dLon;
      if (across && along >= 180) along -= 360;
      if (across && along < -180) along += 360;
      const float lon = static_cast<float>(along);
      const float alt = static_cast<float>(alt0_ + f * dAlt);
      if (Inside(lat, lon)) {
        if (!Store(lat, lon, alt)) return false;
        endStored_ = f == 1;
      } else {
        run_ = false;
        endStored_ = false;
      }
    }
    lastSteps_ = static_cast<int64_t>(n);
    return true;
  }

  const RouteReadRequest& request_;
  RouteReadResult& result_;
  QElapsedTimer clock_;
  RouteInputColumns columns_;
  bool accepted_ = false, run_ = false, endStored_ = false;
  float lat0_ = 0, lon0_ = 0, alt0_ = 0;
  int64_t lastSteps_ = 0;
};

}  // namespace

bool IsOnTheEarth(float latitude, float longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
         std::fabs(longitude) <= 360;
}

double LongitudeStep(double from, double to) { return std::remainder(to - from, 360.0); }

bool DecodeNmeaAngle(const QString& text, int degreeDigits, const QString& hemisphere, float& value) {
  const QString t = text.trimmed();
  if (t.size() < degreeDigits) return false;
  const double degrees = core::LeadingNumber(t.left(degreeDigits)) + core::LeadingNumber(t.mid(degreeDigits)) / 60.0;
  const QString h = hemisphere.toUpper();
  value = static_cast<float>(h == QLatin1String("N") || h == QLatin1String("E") ? degrees : -degrees);
  return true;
}

RouteReadResult ReadRouteBytes(const QByteArray& file, const RouteReadRequest& request) {
  // A file saved as UTF-16 behind its mark is read as that text, in UTF-8;
  // one with CRs and no LF at all (an old Mac editor's) has its CRs as line ends.
  const QByteArray bytes = core::LoneCrLinesAsLf(core::Utf16AsMarkedUtf8(file));
  RouteReadResult result;
  auto refuse = [&](const char* what, int64_t line = 0) {
    result.status = RouteReadStatus::kRefused;
    result.message = Told(what, request.path, line);
    return result;
  };
  if (bytes.size() > kRouteFileByteLimit) return refuse(kTooLarge);
  if (!(request.stepMetres > 0) || !std::isfinite(request.stepMetres)) return refuse(kNoStep);

  // A file that begins with the UTF-8 byte-order mark (as a Windows editor
  // saves it) is UTF-8 text after its mark; any other file is code page text.
  const bool marked = core::HasUtf8Mark(bytes);
  const QByteArray body = marked ? bytes.sliced(core::kUtf8Mark.size()) : bytes;

  // The bounds are checked on the bytes, then the file becomes UTF-8 at once
  // (see FieldNumber's note) and is cut into lines at LF; a last line
  // without its LF is a line too.
  qsizetype lineCount = 0;
  for (qsizetype start = 0; start < body.size();) {
    qsizetype end = body.indexOf('\n', start);
    if (end < 0) end = body.size();
    if (end - start > kRouteLineLimit) return refuse(kLongLine, lineCount + 1);
    if (++lineCount > kRouteFileLineLimit) return refuse(kTooManyLines);
    start = end + 1;
  }
  const QByteArray text = core::AllAscii(body) ? body
                         : marked      ? QString::fromUtf8(body).toUtf8()
                                       : core::CodePageToWide(body).toUtf8();
  std::vector<QByteArrayView> lines;
  lines.reserve(size_t(lineCount) + 1);
  for (qsizetype start = 0;;) {
    const qsizetype end = text.indexOf('\n', start);
    if (end < 0) {
      if (start < text.size() || lines.empty()) lines.push_back(QByteArrayView(text).sliced(start));
      break;
    }
    lines.push_back(QByteArrayView(text).sliced(start, end - start));
    start = end + 1;
  }
  auto lineText = [&](size_t i) {
    QByteArrayView l = i < lines.size() ? lines[i] : QByteArrayView();
    QString t = QString::fromUtf8(l);
    t.remove(QLatin1Char('\r'));
    return t;
  };

  RouteReader reader(request, result);
  FieldSplitter field;
  // Detection, in comma mode.
  int32_t first = 0;  // index of the first data line
  int32_t count = 0;
  if (core::ReadCsvRecord(lineText(0), 2).value(0).toUpper().startsWith(QLatin1String("OZI"))) {
    result.kind = kTrackRoute;
    for (size_t i = 1; i <= 5 && i < lines.size(); ++i) {
      const QString f1 = core::ReadCsvRecord(lineText(i), 2).value(0);
      if (f1.size() > 6 && DeclaresFeet(f1)) result.altitudeFactor = kFeetToMetres;
      if (i == 5) count = core::RoundHalfEven(core::LeadingNumber(f1));
    }
    if (count == 0) count = kRouteFileLineLimit;
    first = 6;
  } else {
    for (const QByteArrayView line : lines) {
      field.Split(line, 2, 1);
      const QByteArrayView f1 = field(1);
      if (f1.isEmpty()) break;
      if (result.kind == kCoordinateList) {
        if (StartsWithUpper(f1, QLatin1StringView("$GPRMC"))) result.kind = kRmcLog;
        if (StartsWithUpper(f1, QLatin1StringView("$GPGGA"))) result.kind = kGgaLog;
      }
      ++count;
      if (!reader.Pump()) {
        result.status = RouteReadStatus::kStopped;
        return result;
      }
    }
  }
  result.nmea = result.kind == kRmcLog || result.kind == kGgaLog;
  result.lines = count;
  if (count < 1 || count > kRouteFileLineLimit) return refuse(kNoLines);
  if (request.lineCount) request.lineCount(count);

  // The data lines.
  const int16_t mode = result.kind == kCoordinateList ? 1 : 2;
  const bool rmc = result.kind == kRmcLog;
  const QLatin1StringView sentence(rmc ? "$GPRMC" : "$GPGGA");
  const int la = rmc ? 4 : 3;  // the latitude's field; hemisphere, longitude and its hemisphere follow
  float lat = 0, lon = 0, alt = 0;
  bool ok = true;
  for (int32_t i = 1; i <= count && ok; ++i) {
    if (!reader.Pump()) {
      result.status = RouteReadStatus::kStopped;
      return result;
    }
    const size_t at = size_t(first) + size_t(i) - 1;
    if (at >= lines.size()) break;
    field.Split(lines[at], mode);
    if (field(1).isEmpty()) break;
    bool segmentBreak = false;
    switch (result.kind) {
      case kCoordinateList:
        // A line whose latitude or longitude is text (or missing) is no
        // point, as a line at 0, 0 is none: the head and last lines of this
        // program's route table hold names and counts there, and read as
        // numbers (0 for text) they made points near the equator and pieces
        // from them into the picture.
        if (!BeginsWithNumber(field(1)) || !BeginsWithNumber(field(2))) {
          lat = lon = alt = 0;
          break;
        }
        lat = float(FieldNumber(field(1))), lon = float(FieldNumber(field(2))), alt = float(FieldNumber(field(3)));
        if (!TrimmedAscii(field(3)).isEmpty()) result.altitudes = true;
        break;
      case kTrackRoute:
        result.altitudes = true;
        lat = float(FieldNumber(field(1))), lon = float(FieldNumber(field(2)));
        alt = static_cast<float>(float(FieldNumber(field(4))) * result.altitudeFactor);
        segmentBreak = float(FieldNumber(field(3))) > 0;
        break;
      case kRmcLog:
      case kGgaLog: {
        // A sentence of the other kind, or one without a fix whose
        // coordinates cannot be split, repeats the previous point.
        if (!StartsWithUpper(field(1), sentence)) break;
        float newLat = 0, newLon = 0;
        if (FieldNmeaAngle(field(la), 2, field(la + 1), newLat) && FieldNmeaAngle(field(la + 2), 3, field(la + 3), newLon))
          lat = newLat, lon = newLon;
        break;
      }
    }
    // A coordinate that is no number or lies off the earth would make a
    // piece of endless steps: the file is refused at that line.
    if (!IsOnTheEarth(lat, lon)) return refuse(kOffTheEarth, int64_t(at) + 1);
    ok = reader.Step(lat, lon, alt, segmentBreak);
    if (request.outputMode && request.perLine) request.perLine(RouteLine{i, lat, lon, alt, segmentBreak}, reader.RunFlag());
  }
  if (ok) reader.Finish();
  result.columns = std::move(reader.Columns());
  result.status = RouteReadStatus::kRead;
  if (result.columns.Count() < 2 && result.message.isEmpty()) return refuse(kFewPoints);
  return result;
}

RouteReadResult ReadRouteFile(const RouteReadRequest& request) {
  QFile f(core::FindFileNoCase(request.path));
  RouteReadResult result;
  if (!core::OpenRegularFile(f)) {
    result.message = Told(kCannotOpen, request.path);
    return result;
  }
  QByteArray bytes;
  if (f.size() > kRouteFileByteLimit || !core::ReadWholeWithin(f, kRouteFileByteLimit, bytes)) {
    result.message = Told(kTooLarge, request.path);
    return result;
  }
  return ReadRouteBytes(bytes, request);
}

}  // namespace route
