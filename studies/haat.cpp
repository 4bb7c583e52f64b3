/*
 * Samples the ground along radials around an antenna, works out how far the antenna stands above
 * the average, and writes the result as a text report. WriteHaatReport drives the path: it picks a
 * ground source, passes it to ComputeHaat, formats the HaatResult through HaatReportText and
 * writes the bytes to disk. Missing ground travels as valid flags rather than special heights, and
 * the formatter turns a cleared flag into "?". The sampling reaches terrain just through the
 * source callback, so it runs equally well on a made-up surface.
 */
#include "studies/haat.h"


#include <QDateTime>
#include <QLocale>

#include <cmath>

#include "core/messages.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "studies/horizon.h"
#include "terrain/formats/directreaders.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace studies {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
// Used for latitude as it stands; longitude offsets are also divided by the cosine of the centre's
// latitude.
constexpr double kKmPerDegree = 111.0;

// Stored texts.
const char kTitle[] =
    "06270631062A06410627063900200628062706440627062A063100200627063200200632064506CC06460020062806470020063706480631"
    "00200645062A064806330637";  // height above average terrain
const char kGeneratedAt[] = "06AF06320627063106340020062A0648064406CC062F00200634062F06470020062F06310020";  // report generated at
const char kAntennaPosition[] =
    "0645062E062A06350627062A0020062C063A06310627064106CC062706CC06CC002006220646062A0646";  // geographic coordinates of the antenna
const char kGround[] = "06270631062A06410627063900200632064506CC0646003A0020";  // ground elevation:
const char kAntennaAboveGround[] =
    "06270631062A064106270639002006220646062A064600200628062706440627062A063100200627063200200632064506CC0646003A0020";  // antenna height above ground:
const char kBearing[] = "063106270633062A0627";                                    // bearing
const char kGroundColumn[] = "06270631062A06410627063900200632064506CC06460028006D0029";  // ground elevation(m)
const char kAverage[] = "0645062A064806330637";                                    // average
const char kAboveAverage[] =
    "06270631062A06410627063900200628062706440627062A063100200627063200200645062A064806330637002006270631062A06410627"
    "0639002006330637062D00200632064506CC0646";  // height above average terrain
const char kAntennaAboveSea[] =
    "06270631062A064106270639002006220646062A06460020002006270632002006330637062D0020062F063106CC0627003A0020";  // antenna height above sea level:
const char kMeanTerrain[] =
    "064506CC0627064606AF06CC0646002006270631062A06410627063900200632064506CC0646002006270632002006330637062D0020062F"
    "063106CC0627003A0020";  // mean terrain height above sea level:
const char kOverall[] =
    "06270631062A06410627063900200628062706440627062A063100200627063200200645062A064806330637002006270631062A06410627"
    "0639002006330637062D00200632064506CC06460020";  // height above average terrain (overall)
// Serves both failures of WriteHaatReport: alone for a refused latitude, followed by the error
// text for a failed write.
const char kCannotWrite[] =
    "0639062F064500200627064506A9062706460020062706CC062D0627062F00200641062706CC0644002006AF063206270631063400200048"
    "004100410054";  // the HAAT report file cannot be created

QString Rule() { return QString(60, QLatin1Char('-')); }

}  // namespace

// Infinity and NaN give "?". QString::number ignores the locale and its 'g' format drops trailing
// zeros, so just the exponent form needs rewriting.
QString PlainNumberText(double value, int significantDigits) {
  if (!std::isfinite(value)) return QStringLiteral("?");
  QString t = QString::number(value, 'g', significantDigits);
  // Zero prints without an exponent, so the logarithm below never sees it.
  if (t.contains(QLatin1Char('e'))) {
    // Small or large magnitudes: fixed notation with the same digits.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Decimals needed to keep the digits: 0.00001 at 15 digits has exponent -5, so 15 - 1 + 5 = 19
    // decimals, trimmed afterwards to "0.00001". The floor of 0 stops a large value from asking
    // for a negative count.
    t = QString::number(value, 'f', std::max(0, significantDigits - 1 - exponent));
    // Zeros may go only after a decimal point; stripping them from a whole number would change its
    // value.
    if (t.contains(QLatin1Char('.'))) {
      while (t.endsWith(QLatin1Char('0'))) t.chop(1);
      if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
  }
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  return t;
}

// The option is read once, here, so a source already handed out keeps its choice if the option
// changes later.
HaatElevationSource CurrentHaatElevationSource() {
  if (terrain::TerrainState().DirectElevationSource != 0) {
    return [](double latitude, double longitude, float& elevation) {
      return terrain::GetDirectElevation(latitude, longitude, elevation) >= 0;
    };
  }
  // The two terrain calls signal success differently, at least 0 for the direct read and exactly
  // -1 for the grid; both lambdas reduce that to a bool. The grid call takes longitude first.
  return [](double latitude, double longitude, float& elevation) {
    // The call needs these as arguments, but their values are not used afterwards.
    float x = 0, y = 0;
    uint8_t c = 0;
    return terrain::ConvertGeoToGridCell(static_cast<float>(longitude), static_cast<float>(latitude), x, y, elevation,
                                         0, c) == -1;
  };
}

HaatResult ComputeHaat(const HaatRequest& r, const HaatElevationSource& source) {
  HaatResult result;
  result.A = r.groundElevation + r.antennaHeight;
  double overallSum = 0;
  // Degrees of longitude shrink with this cosine: at latitude 60 it is 0.5, so the same distance
  // spans twice as many degrees. It must not be zero, which WriteHaatReport ensures before
  // calling.
  const double cosLat = std::cos(r.latitude * kDegToRad);
  // A zero or negative step would never carry the loop past its limit. The negated test also
  // catches NaN. The result then has A but no radials.
  if (!(r.azimuthStep > 0)) return result;
  // Stopping short of 360 avoids sampling the radial at 0 twice.
  for (float az = 0; az <= 359.9f; az += r.azimuthStep) {
    HaatRadial radial;
    radial.azimuth = az;
    double sum = 0;
    int32_t count = 0;
    for (int16_t k = 0; k < r.points; ++k) {
      HaatPoint p;
      // Multiplying by k avoids adding up rounding errors. With start 3 and step 3, the five
      // points lie at 3, 6, 9, 12 and 15 km.
      p.distanceKm = static_cast<float>(k) * r.distanceStep + r.startDistance;
      const double lat = r.latitude + p.distanceKm / kKmPerDegree * std::cos(az * kDegToRad);
      const double lon = r.longitude + p.distanceKm / kKmPerDegree / cosLat * std::sin(az * kDegToRad);
      float e = 0;
      // An empty source counts as no ground anywhere instead of throwing.
      if (source && source(lat, lon, e)) {
        p.valid = true;
        p.elevation = e;
        sum += e;
        ++count;
      }
      // Points without ground are kept too, so the report still has a row for them.
      radial.points.push_back(p);
    }
    if (count > 0) {
      radial.valid = true;
      // Without a valid point this division is skipped, and average and height stay 0 with valid
      // false; readers must check the flag.
      radial.average = core::RoundToDecimals(sum / count, 2);
      // Taken from the rounded average, so the printed height and average add up to A.
      radial.height = static_cast<double>(result.A) - radial.average;
    }
    // The raw sum is carried on, so the overall average weights points, not radials: five points
    // at 100 m and one at 400 m give 150, not 250.
    overallSum += sum;
    result.validPoints += count;
    result.radials.push_back(std::move(radial));
  }
  // Below six points the radials may still hold figures, while the overall result stays invalid.
  if (result.validPoints >= 6) {
    result.valid = true;
    result.average = core::RoundToDecimals(overallSum / result.validPoints, 2);
    result.height = static_cast<double>(result.A) - result.average;
  }
  return result;
}

QString HaatReportText(const HaatRequest& r, const HaatResult& result, const QString& generatedAt) {
  const QString tab = QStringLiteral("\t"), crlf = QStringLiteral("\r\n"), m = QStringLiteral("m");
  // Seven digits suit a float: more would expose its binary tail, as 3.218688f is not exact. The
  // double values below get 15.
  auto single = [](float v) { return PlainNumberText(v, 7); };
  // The unit is attached only to a real value, so a missing one reads "?" and not "?m".
  auto valueText = [&](bool valid, double v) { return valid ? PlainNumberText(v, 15) + m : QStringLiteral("?"); };
  QString text;
  text += core::ResolveText(kTitle) + crlf;
  text += core::ResolveText(kGeneratedAt) + generatedAt + crlf;
  text += Rule() + crlf;
  text += core::ResolveText(kAntennaPosition) + crlf;
  text += geodesy::FormatLatitude(r.latitude) + QLatin1Char(',') + geodesy::FormatLongitude(r.longitude) + crlf;
  text += geodesy::FormatMapReference(r.longitude, r.latitude) + crlf;
  text += core::ResolveText(kGround) + single(r.groundElevation) + m + crlf;
  text += Rule() + crlf;
  text += core::ResolveText(kAntennaAboveGround) + single(r.antennaHeight) + m + crlf;
  text += Rule() + crlf;
  text += core::ResolveText(kBearing) + QLatin1Char('(') + core::TextState().DegreeSign + QLatin1Char(')') + tab +
          QStringLiteral("D(km)") + tab + core::ResolveText(kGroundColumn) + crlf;
  for (const HaatRadial& radial : result.radials) {
    const QString az = core::FormatSigned(radial.azimuth, QStringLiteral("000"));
    for (const HaatPoint& p : radial.points)
      text += az + tab + core::FormatSigned(p.distanceKm, QStringLiteral("00.00")) + tab +
              (p.valid ? core::FormatSigned(p.elevation, QStringLiteral("0000.0")) : QStringLiteral("?")) + crlf;
    // The summary rows keep the three tab-separated columns, with the label standing where the
    // distance would be.
    text += az + tab + core::ResolveText(kAverage) + tab + valueText(radial.valid, radial.average) + crlf;
    text += az + tab + core::ResolveText(kAboveAverage) + tab + valueText(radial.valid, radial.height) + crlf;
  }
  text += Rule() + crlf;
  text += core::ResolveText(kAntennaAboveSea) + single(result.A) + m + crlf;
  text += core::ResolveText(kMeanTerrain) + valueText(result.valid, result.average) + crlf;
  text += Rule() + crlf;
  text += core::ResolveText(kOverall) + valueText(result.valid, result.height) + crlf;
  return text;
}

QString HaatReportPath() { return core::ProgramFolder() + QStringLiteral("/Haat.txt"); }

bool WriteHaatReport(const HaatRequest& request) {
  // At a pole the radials have no east-west direction (a division by
  // cos(latitude) = 0): the report cannot be made.
  if (!(std::fabs(request.latitude) < 90.0f)) {
    // Returning before any sampling or writing leaves an earlier report untouched. The negated
    // comparison above also refuses NaN and latitudes beyond 90.
    core::ShowMessage(core::ResolveText(kCannotWrite), core::vbExclamation);
    return false;
  }
  const HaatResult result = ComputeHaat(request, CurrentHaatElevationSource());
  // The system locale shapes just the time and date line, time first.
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  const QString when =
      locale.toString(now.time(), QLocale::LongFormat) + QStringLiteral(", ") + locale.toString(now.date(), QLocale::ShortFormat);
  const QString path = HaatReportPath();
  QString error;
  // The whole text is built before the write begins; on failure the reason in error goes on the
  // message's second line.
  if (!core::WriteFileAtomically(path, TextFileBytes(HaatReportText(request, result, when)), &error)) {
    core::ShowMessage(core::ResolveText(kCannotWrite) + QStringLiteral("\r\n") + error, core::vbExclamation);
    return false;
  }
  return true;
}

}  // namespace studies
