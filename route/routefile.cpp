#include "route/routefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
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

QString Field(const QStringList& fields, int number) {
  return number - 1 < fields.size() ? fields[number - 1] : QString();
}
// Field 1 of a line in comma mode, as ReadCsvRecord gives it; without a
// quote in the line it is the text before the first comma (the detection
// reads every line of a log, so it skips the full split there).
QString FirstCommaField(const QString& line) {
  if (line.contains(QLatin1Char('"'))) return Field(core::ReadCsvRecord(line, 2), 1);
  QString f = line.left(line.indexOf(QLatin1Char(',')));
  f.remove(QLatin1Char('\r'));
  f.remove(QLatin1Char('\n'));
  return f;
}

float Number(const QStringList& fields, int number) {
  return static_cast<float>(core::LeadingNumber(Field(fields, number)));
}

// Splits and reads the route one piece at a time.
class RouteReader {
 public:
  RouteReader(const RouteReadRequest& request, RouteReadResult& result) : request_(request), result_(result) {
    clock_.start();
  }

  // False when the job was stopped.
  bool Pump(bool always) {
    if (!always && clock_.elapsed() < 1000) return true;
    clock_.restart();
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
      result_.message = QStringLiteral("%1: the route is cut at %2 points")
                            .arg(QDir::toNativeSeparators(request_.path))
                            .arg(kRoutePointLimit);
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
    const double dLat = double(lat1) - double(lat0_), dLon = double(lon1) - double(lon0_), dAlt = double(alt1) - double(alt0_);
    const double d = std::sqrt(dLat * dLat + std::pow(dLon * std::cos(phiM * kDegree), 2)) * kDegree * kEarthRadiusKm *
                     1000 / request_.stepMetres;
    const double n = std::floor(d);
    const double D = std::max(d, 1.0);
    endStored_ = false;
    for (double s = 0; s <= n; ++s) {
      const double f = s / D;
      const float lat = static_cast<float>(lat0_ + f * dLat);
      const float lon = static_cast<float>(lon0_ + f * dLon);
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

bool DecodeNmeaAngle(const QString& text, int degreeDigits, const QString& hemisphere, float& value) {
  const QString t = text.trimmed();
  if (t.size() < degreeDigits) return false;
  const double degrees = core::LeadingNumber(t.left(degreeDigits)) + core::LeadingNumber(t.mid(degreeDigits)) / 60.0;
  const QString h = hemisphere.toUpper();
  value = static_cast<float>(h == QLatin1String("N") || h == QLatin1String("E") ? degrees : -degrees);
  return true;
}

RouteReadResult ReadRouteBytes(const QByteArray& bytes, const RouteReadRequest& request) {
  RouteReadResult result;
  const QString name = QDir::toNativeSeparators(request.path);
  auto refuse = [&](const QString& what) {
    result.status = RouteReadStatus::kRefused;
    result.message = name + QStringLiteral(": ") + what;
    return result;
  };
  if (bytes.size() > kRouteFileByteLimit) return refuse(QStringLiteral("larger than 64 MiB"));
  if (!(request.stepMetres > 0) || !std::isfinite(request.stepMetres)) return refuse(QStringLiteral("no step"));

  // The lines, LF-ended with CR dropped; the last one also without its LF.
  // The bounds are checked on the bytes, then the file is converted at once.
  qsizetype lineCount = 0;
  for (qsizetype start = 0; start < bytes.size();) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    if (end - start > kRouteLineLimit) return refuse(QStringLiteral("line %1 is longer than 64 KiB").arg(lineCount + 1));
    if (++lineCount > kRouteFileLineLimit) return refuse(QStringLiteral("more than 99,999 lines"));
    start = end + 1;
  }
  QStringList lines = core::CodePageToWide(bytes).split(QLatin1Char('\n'));
  if (bytes.endsWith('\n')) lines.removeLast();
  for (QString& line : lines) line.remove(QLatin1Char('\r'));

  RouteReader reader(request, result);
  // Detection, in comma mode.
  int32_t first = 0;  // index of the first data line
  int32_t count = 0;
  const QStringList head = core::ReadCsvRecord(lines.value(0), 2);
  if (Field(head, 1).toUpper().startsWith(QLatin1String("OZI"))) {
    result.kind = kTrackRoute;
    for (int i = 1; i <= 5 && i < lines.size(); ++i) {
      const QString f1 = Field(core::ReadCsvRecord(lines[i], 2), 1);
      if (f1.size() > 6 && DeclaresFeet(f1)) result.altitudeFactor = kFeetToMetres;
      if (i == 5) count = core::RoundHalfEven(core::LeadingNumber(f1));
    }
    if (count == 0) count = kRouteFileLineLimit;
    first = 6;
  } else {
    for (const QString& line : lines) {
      const QString f1 = FirstCommaField(line);
      if (f1.isEmpty()) break;
      if (result.kind == kCoordinateList) {
        const QString upper = f1.toUpper();
        if (upper.startsWith(QLatin1String("$GPRMC"))) result.kind = kRmcLog;
        if (upper.startsWith(QLatin1String("$GPGGA"))) result.kind = kGgaLog;
      }
      ++count;
      if (!reader.Pump(false)) {
        result.status = RouteReadStatus::kStopped;
        return result;
      }
    }
  }
  result.nmea = result.kind == kRmcLog || result.kind == kGgaLog;
  result.lines = count;
  if (count < 1 || count > kRouteFileLineLimit) return refuse(QStringLiteral("no route lines"));
  if (request.lineCount) request.lineCount(count);

  // The data lines.
  const int16_t mode = result.kind == kCoordinateList ? 1 : 2;
  float lat = 0, lon = 0, alt = 0;
  bool ok = true;
  for (int32_t i = 1; i <= count && ok; ++i) {
    if (!reader.Pump(false)) {
      result.status = RouteReadStatus::kStopped;
      return result;
    }
    const qsizetype at = first + i - 1;
    if (at >= lines.size()) break;
    const QStringList f = core::ReadCsvRecord(lines[at], mode);
    if (Field(f, 1).isEmpty()) break;
    bool segmentBreak = false;
    switch (result.kind) {
      case kCoordinateList:
        lat = Number(f, 1), lon = Number(f, 2), alt = Number(f, 3);
        break;
      case kTrackRoute:
        lat = Number(f, 1), lon = Number(f, 2);
        alt = static_cast<float>(Number(f, 4) * result.altitudeFactor);
        segmentBreak = Number(f, 3) > 0;
        break;
      case kRmcLog:
      case kGgaLog: {
        // A sentence of the other kind, or one without a fix whose
        // coordinates cannot be split, repeats the previous point.
        const bool rmc = result.kind == kRmcLog;
        if (!Field(f, 1).toUpper().startsWith(rmc ? QLatin1String("$GPRMC") : QLatin1String("$GPGGA"))) break;
        const int la = rmc ? 4 : 3;
        float newLat = 0, newLon = 0;
        if (DecodeNmeaAngle(Field(f, la), 2, Field(f, la + 1), newLat) &&
            DecodeNmeaAngle(Field(f, la + 2), 3, Field(f, la + 3), newLon))
          lat = newLat, lon = newLon;
        break;
      }
    }
    ok = reader.Step(lat, lon, alt, segmentBreak);
    if (request.outputMode) {
      if (request.perLine) request.perLine(RouteLine{i, lat, lon, alt, segmentBreak}, reader.RunFlag());
      if (!reader.Pump(true)) {
        result.status = RouteReadStatus::kStopped;
        return result;
      }
    }
  }
  if (ok) reader.Finish();
  result.columns = std::move(reader.Columns());
  result.status = RouteReadStatus::kRead;
  if (result.columns.Count() < 2 && result.message.isEmpty())
    return refuse(QStringLiteral("fewer than two route points lie in the picture"));
  return result;
}

RouteReadResult ReadRouteFile(const RouteReadRequest& request) {
  QFile f(core::FindFileNoCase(request.path));
  if (!f.open(QIODevice::ReadOnly)) {
    RouteReadResult result;
    result.message = QDir::toNativeSeparators(request.path) + QStringLiteral(": ") + f.errorString();
    return result;
  }
  if (f.size() > kRouteFileByteLimit) {
    RouteReadResult result;
    result.message = QDir::toNativeSeparators(request.path) + QStringLiteral(": larger than 64 MiB");
    return result;
  }
  return ReadRouteBytes(f.readAll(), request);
}

}  // namespace route
