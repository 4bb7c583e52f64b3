#include "geodesy/utm.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cmath>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "geodesy/angles.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"

namespace geodesy {
namespace {

constexpr double kScaleFactor = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kSouthFalseNorthing = 10000000.0;
constexpr double kDefaultSemiMajor = 6378137.0;
constexpr double kDefaultSemiMinor = 6356752.314;
constexpr int16_t kDefaultRowLetterOffset = 10;

void ResetParameters(CoordinateSystemRecord& cs) {
  cs.SemiMajorAxis = kDefaultSemiMajor;
  cs.SemiMinorAxis = kDefaultSemiMinor;
  cs.RowLetterOffset = kDefaultRowLetterOffset;
  cs.EastingOffset = 0;
  cs.NorthingOffset = 0;
}

void ComputeDerived(CoordinateSystemRecord& cs) {
  const double a = cs.SemiMajorAxis, b = cs.SemiMinorAxis;
  cs.E2 = (a * a - b * b) / (a * a);
  cs.SecondE2 = cs.E2 / (1 - cs.E2);
  const double n = (a - b) / (a + b);
  cs.N = n;
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
  cs.ArcA = a * (1 - n + 5.0 / 4.0 * (n2 - n3) + 81.0 / 64.0 * (n4 - n5));
  cs.ArcB = 3.0 * a / 2.0 * (n - n2 + 7.0 / 8.0 * (n3 - n4) + 55.0 / 64.0 * n5);
  cs.ArcC = 15.0 * a / 16.0 * (n2 - n3 + 3.0 / 4.0 * (n4 - n5));
  cs.ArcD = 35.0 * a / 48.0 * (n3 - n4 + 11.0 / 16.0 * n5);
  cs.ArcE = 315.0 * a / 512.0 * (n4 - n5);
}

// A line of the file as text, its decimal commas made points.
QString NumberLine(const QByteArray& line) {
  QString text = QString::fromLatin1(line);
  core::FixDecimalComma(text);
  return text;
}

// A row-letter offset that must be a whole number text (spaces around it allowed).
bool ReadWholeOffset(const QString& text, int16_t& out) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  const double r = core::RoundHalfEvenReal(v);
  if (r < -32768.0 || r > 32767.0) return false;
  out = static_cast<int16_t>(r);
  return true;
}

// The most of a coordinate-system file read: a name and three lines of numbers.
constexpr qint64 kMaxCoordinateSystemBytes = 64 * 1024;

// Reads the four lines of a coordinate-system file into the record and the
// name; false when it cannot (then the caller restores the defaults).
bool ReadCoordinateSystemFile(const QString& name, QString& displayName, CoordinateSystemRecord& cs) {
  const QString wanted = QDir::isAbsolutePath(name) ? name : core::ProgramFolder() + QLatin1Char('/') + name;
  QFile file(core::FindFileNoCase(wanted));
  if (!core::OpenRegularFile(file)) return false;
  // A file saved as UTF-16 behind its mark is read as that text, in UTF-8.
  // Only its first four lines are read, which the first kMaxCoordinateSystemBytes
  // hold many times over: read whole, a file of 2 GB was held in memory
  // (and its first line again) for a minute.
  QByteArray bytes = core::Utf16AsMarkedUtf8(file.read(kMaxCoordinateSystemBytes));
  // A file behind the UTF-8 mark is UTF-8 text after it (its name line);
  // any other is code page text.
  const bool marked = core::HasUtf8Mark(bytes);
  if (marked) bytes.remove(0, core::kUtf8Mark.size());
  // A file with CRs and no LF at all (an old Mac editor's) has its CRs as
  // line ends: read as one line it was refused, and the locator fell back.
  bytes = core::LoneCrLinesAsLf(bytes);
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // end of the last line
  if (lines.size() < 4) return false;
  for (auto& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  displayName = marked ? QString::fromUtf8(lines[0]) : core::CodePageToWide(lines[0]);
  cs.SemiMajorAxis = core::LeadingNumber(NumberLine(lines[1]));
  cs.SemiMinorAxis = core::LeadingNumber(NumberLine(lines[2]));
  // Axes that name no ellipsoid (a line that does not start with its number,
  // the two lines swapped, a sign, a number past the largest double) make
  // every reference the same text or kilometres off: such a file is
  // unreadable. Equal axes, a sphere, are taken.
  const double a = cs.SemiMajorAxis, b = cs.SemiMinorAxis;
  if (!(std::isfinite(a) && b > 0 && b <= a)) return false;
  const QString line4 = NumberLine(lines[3]);
  const int tab = line4.indexOf(u'\t');
  if (tab < 0) {
    const double r = core::RoundHalfEvenReal(core::LeadingNumber(line4));
    if (r < -32768.0 || r > 32767.0) return false;
    cs.RowLetterOffset = static_cast<int16_t>(r);
    return true;
  }
  if (!ReadWholeOffset(line4.left(tab), cs.RowLetterOffset)) return false;
  const QString rest = line4.mid(tab + 1);
  const int tab2 = rest.indexOf(u'\t');
  if (tab2 >= 0) {
    cs.EastingOffset = core::LeadingNumber(rest.left(tab2));
    cs.NorthingOffset = core::LeadingNumber(rest.mid(tab2 + 1));
  }
  return true;
}

// The grid letter at a position counted from 1; empty outside the alphabet.
QString GridLetter(int64_t position) {
  if (position < 1 || position > 24) return QString();
  return QString(QLatin1Char(kGridLetters[position - 1]));
}

// Position of a character in the grid letters, counted from 1; 0 when absent.
int GridLetterPosition(QChar c) {
  for (int i = 0; i < 24; ++i)
    if (c == QLatin1Char(kGridLetters[i])) return i + 1;
  return 0;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Inverse projection of (E, N) in zone Z; false when the point lies outside the zone.
bool InverseProjection(double easting, double northing, int32_t zone, double& longitude, double& latitude) {
  const auto& cs = GeodesyState().CoordinateSystem;
  double phi1 = 0;  // footpoint latitude, radians
  for (int i = 0; i < 8; ++i)
    phi1 = (northing / kScaleFactor + cs.ArcB * std::sin(2 * phi1) - cs.ArcC * std::sin(4 * phi1) +
            cs.ArcD * std::sin(6 * phi1) - cs.ArcE * std::sin(8 * phi1)) /
           cs.ArcA;
  const double s = std::sin(phi1), c = std::cos(phi1), t = std::tan(phi1);
  const double nu = cs.SemiMajorAxis / std::sqrt(1 - cs.E2 * s * s);
  const double h = cs.SecondE2 * c * c;
  const double g = cs.SecondE2 * s * s;
  const double vii = (1 + h) * 1.0321495857937e17 / (nu * nu) * t;
  const double viii = (3 * t * t + 5 + 6 * h - 6 * g - 3 * h * h - 9 * h * g) * 8.60813167632e27 /
                      (nu * nu * nu * nu) * t;
  const double ix = 206347345200.0 / c / nu;
  const double x = 3.441875369e22 / c / (nu * nu * nu) * (2 * t * t + 1 + h);
  const double q = (easting - kFalseEasting) * 1e-6;
  const double q2 = q * q;
  const double phi = phi1 / kRadiansPerDegree - (q2 * vii - q2 * q2 * viii) / 3600.0 + 0.00001;
  const double w = -(ix * q - x * q2 * q) / 3600.0 + 3.00001;
  // More than about 3 degrees from the central meridian: outside the zone.
  // w carries the 0.00001 degree westward shift of the result, so a place on
  // the zone's own west edge (which belongs to the zone, Greenwich to zone
  // 31) comes to 6.00001 and more by the metre of the easting's rounding:
  // the west bound lets it through, as the east bound lets a place on the
  // east edge through.
  if (!(w >= 1e-6 && w <= 6.00003)) return false;
  double lam = 6.0 * zone - 180.0 - w;
  if (lam < -180.0 && lam >= -180.0001) lam += 360.0;  // a metre west of zone 1's edge, 180 W, lies east of 180
  if (!(phi > -90.0 && phi < 90.0 && lam >= -180.0 && lam < 180.0)) return false;
  longitude = lam;
  latitude = phi;
  return true;
}

}  // namespace

void SelectCoordinateSystem(QString& name) {
  auto& st = GeodesyState();
  if (name.isEmpty()) name = QStringLiteral("QRA");
  ResetParameters(st.CoordinateSystem);
  if (name == QLatin1String("QRA") || name == QLatin1String("UTM") || name == QLatin1String("MGRS")) {
    st.CoordinateSystemName = name;
  } else {
    QString displayName;
    CoordinateSystemRecord read = st.CoordinateSystem;
    if (ReadCoordinateSystemFile(name, displayName, read)) {
      st.CoordinateSystemName = displayName;
      st.CoordinateSystem = read;
    } else {
      // A file that cannot be read leaves the locator with the WGS84 axes,
      // never half of what was read.
      st.CoordinateSystemName = QStringLiteral("QRA");
    }
  }
  ComputeDerived(st.CoordinateSystem);
}

double ConvertGeoToUtm(double longitude, double latitude, double zone) {
  auto& st = GeodesyState();
  const auto& cs = st.CoordinateSystem;
  const int32_t z = zone == -1.0 ? core::RoundDown((longitude + 186.0) / 6.0) : core::RoundHalfEven(zone);
  st.UtmResult.Zone = z;
  const double p = (6.0 * z - 183.0 - longitude) * 0.36;  // 10000 arc seconds, positive west
  const double phiR = latitude * kRadiansPerDegree;
  const double s = std::sin(phiR), c = std::cos(phiR), t = std::tan(phiR);
  const double nu = cs.SemiMajorAxis / std::sqrt(1 - cs.E2 * s * s);
  const double h = cs.SecondE2 * c * c;
  const double arc = cs.ArcA * (latitude * 0.000290888208666 * 60) - cs.ArcB * std::sin(2 * phiR) +
                     cs.ArcC * std::sin(4 * phiR) - cs.ArcD * std::sin(6 * phiR) +
                     cs.ArcE * std::sin(8 * phiR);
  const double c3 = c * c * c;
  const double p2 = p * p;
  const double i1 = kScaleFactor * arc;
  const double i2 = nu * s * c * 0.00117475143827;
  const double i3 = nu * s * c3 * 2.30098863164e-7 * (5 - t * t + 9 * h + 4 * h * h);
  st.UtmResult.Northing = core::RoundHalfEven(i1 + i2 * p2 + i3 * p2 * p2 + cs.NorthingOffset);
  const double i4 = nu * c * 0.048461975;
  const double i5 = nu * c3 * 1.898451897e-05 * (1 - t * t + h);
  st.UtmResult.Easting = core::RoundHalfEven(kFalseEasting - i4 * p - i5 * p2 * p + cs.EastingOffset);
  return 0.0;
}

QString FormatUtmMgrs(double longitude, double latitude) {
  // A longitude past 180 (a picture across 180 keeps its longitudes running
  // on) names the place a turn back, in that place's zone: zone 61 or 0
  // would name no zone, and no reference of theirs reads back. Exactly 180
  // stays, in zone 61.
  if (std::isfinite(longitude) && std::fabs(longitude) > 180.0) {
    longitude = std::fmod(longitude, 360.0);
    if (longitude > 180.0) longitude -= 360.0;
    if (longitude < -180.0) longitude += 360.0;
  }
  ConvertGeoToUtm(longitude, latitude, -1);
  const auto& st = GeodesyState();
  const UtmResultRecord r = st.UtmResult;
  int64_t northing = r.Northing;
  QString hemisphere = QStringLiteral("N");
  if (northing < 0) {
    northing += static_cast<int64_t>(kSouthFalseNorthing);
    hemisphere = QStringLiteral("S");
  }
  const QString northingText = hemisphere + PaddedNumber(northing, 7);
  const QString eastingText = QStringLiteral("E") + PaddedNumber(r.Easting, 6);
  const QString zoneText = PaddedNumber(r.Zone, 2);
  if (st.CoordinateSystemName == QLatin1String("UTM"))
    return zoneText + u' ' + eastingText + u' ' + northingText;

  // Band X reaches from 72 to 84 degrees north. A place farther north has
  // no band, as one south of 80 S has none: it gets the letter past X that
  // its 8 degrees give (Y, or Z from 88), which no reference reads, as the
  // south's A and B. Lettered X, its row letter repeats one of band X's 2000
  // km further south, and the reference read back there, near 72 N.
  int64_t bandPosition = static_cast<int64_t>(std::floor(latitude / 8.0)) + 13;
  if (!(latitude > 84.0)) bandPosition = std::min<int64_t>(bandPosition, 22);
  const int64_t columnPosition =
      (static_cast<int64_t>(r.Zone - 1) % 3) * 8 + FloorDiv(static_cast<int64_t>(r.Easting) - 500000, 100000) + 5;
  const int64_t rowIndex = FloorDiv(northing, 100000) + 200 + (r.Zone % 2 == 0 ? 5 : 0) +
                           st.CoordinateSystem.RowLetterOffset;
  const int64_t rowPosition = std::llabs(rowIndex % 20) + 1;
  return zoneText + GridLetter(bandPosition) + u' ' + GridLetter(columnPosition) + GridLetter(rowPosition) +
         u' ' + eastingText.right(5) + u' ' + northingText.right(5);
}

int16_t ParseUtmMgrs(const QString& text, float& longitude, float& latitude) {
  // A reference typed or pasted with Persian or Arabic-Indic digits has those
  // digits; they were dropped below as no letter or digit of a reference.
  QString s;
  for (QChar ch : core::PlainTypedText(text).toUpper())
    if ((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z')) s += ch;

  auto& st = GeodesyState();
  if (st.CoordinateSystem.SemiMajorAxis == 0 || st.CoordinateSystem.SemiMinorAxis == 0) {
    QString utm = QStringLiteral("UTM");
    SelectCoordinateSystem(utm);
  }
  const auto& cs = st.CoordinateSystem;

  int32_t zone;
  double easting, northing;
  double bandSouth = -90.0, bandNorth = 90.0;  // latitudes a reference of its band may name
  if (st.CoordinateSystemName == QLatin1String("UTM")) {
    const int e = s.indexOf(u'E');
    if (e < 0) return 0;
    zone = core::RoundHalfEven(core::LeadingNumber(s.left(e)));
    const QString rest = s.mid(e + 1);
    const int n = rest.indexOf(u'N');
    if (n >= 0) {
      easting = core::LeadingNumber(rest.left(n));
      northing = core::LeadingNumber(rest.mid(n + 1));
    } else {
      const int south = rest.indexOf(u'S');
      if (south < 0) return 0;
      easting = core::LeadingNumber(rest.left(south));
      northing = core::LeadingNumber(rest.mid(south + 1)) - kSouthFalseNorthing;
    }
  } else {
    int k = 0;
    while (k < s.size() && s[k].isDigit()) ++k;
    const int length = static_cast<int>(s.size());
    const int d = core::RoundHalfEven((length - k - 3) / 2.0);  // digits per coordinate
    if (d < 1 || d > 5) return 0;
    const QString zoneBand = s.left(k + 1);
    const QString square = s.mid(k + 1, 2);
    const QString eastDigits = s.mid(length - 2 * d, d).leftJustified(5, u'0');
    const QString northDigits = s.right(d).leftJustified(5, u'0');
    zone = core::RoundHalfEven(core::LeadingNumber(zoneBand.left(zoneBand.size() - 1)));
    const int band = GridLetterPosition(zoneBand.back());
    const int column = GridLetterPosition(square.size() > 0 ? square[0] : QChar());
    const int row = GridLetterPosition(square.size() > 1 ? square[1] : QChar());
    if (band > 22 || band < 3 || zone < 1 || zone > 60) return 0;
    easting = (column - ((zone - 1) % 3) * 8) * 100000.0 + core::LeadingNumber(eastDigits) - cs.EastingOffset;
    // Approximate 100 km row of the band's southern edge, and its letter.
    const double edgeRow = std::floor((band - 13) * 8 * kRadiansPerDegree * cs.SemiMinorAxis / 100000.0);
    if (!(std::fabs(edgeRow) < 1e9)) return 0;  // axes of a coordinate-system file beyond any earth
    const int64_t r0 = static_cast<int64_t>(edgeRow);
    const int64_t q =
        std::llabs((r0 + 200 + (zone % 2 == 0 ? 5 : 0) + cs.RowLetterOffset) % 20) + 1;
    int64_t m = ((row - q) + 20) % 20;  // rows above the edge
    // An 8-degree band spans at most 10 rows; band X spans 12 degrees (72 to
    // 84) and so up to 15, which are still fewer than the 20-row cycle of the
    // letters: its upper rows are read too instead of refused.
    const int64_t highestRow = band == 22 ? 14 : 9;
    // The edge is worked out on a sphere of radius b, which puts it up to a
    // row too high: the first 3 km of band W (64 to 64.03 degrees north) lie
    // in the row below, and so do the first rows of a band moved south by a
    // negative northing offset. The row just below the edge is read as such
    // instead of being refused.
    if (m == 19) m = -1;
    if (m > highestRow) return 0;
    northing = (r0 + m) * 100000.0 + core::LeadingNumber(northDigits) - cs.NorthingOffset;
    // The place must lie in the band its letter names: the rows above run
    // past the band's north edge, the row below the edge and the edge's own
    // row hold places of the band to the south, and band X's rows repeat
    // those of a place past 84 degrees. Such a reference names another
    // place than its band says. A reference of fewer digits names the
    // south-west corner of its square, up to the square's side south of
    // the place; the 100 m beside it covers the metre of rounding and the
    // 1 m north-west shift of the result.
    const double slopDegrees = (std::pow(10.0, 5 - d) + 100.0) / 110000.0;
    bandSouth = (band - 13) * 8.0 - slopDegrees;
    bandNorth = (band == 22 ? 84.0 : (band - 12) * 8.0) + 100.0 / 110000.0;
  }

  double lam, phi;
  if (!std::isfinite(easting) || !std::isfinite(northing)) return 0;
  if (!InverseProjection(easting, northing, zone, lam, phi)) return 0;
  if (!(phi >= bandSouth && phi <= bandNorth)) return 0;
  longitude = static_cast<float>(lam);
  latitude = static_cast<float>(phi);
  return -1;
}

}  // namespace geodesy
