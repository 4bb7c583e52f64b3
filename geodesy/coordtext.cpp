/*
 * Turns positions and azimuths into text and reads a locator back into a position. Latitudes are
 * clamped and longitudes wrapped first, then rounded once to whole seconds or tenths and split by
 * integer division, so carries come out right. FormatLatitude and FormatLongitude return the
 * whole-second text and also store the version with tenths in the shared geodesy state. Compass
 * words and the degree sign come from the program's text state.
 */
#include "geodesy/coordtext.h"

#include <QLocale>

#include <cmath>

#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"

namespace geodesy {
namespace {

QString DecimalSeparator() { return QLocale().decimalPoint(); }

// Nearest 32-bit integer, halves to even; false when it does not fit.
bool RoundToInt32(double value, int32_t& out) {
  if (!std::isfinite(value)) return false;
  const double r = core::RoundHalfEvenReal(value);
  // Tested before the cast, because converting a value that does not fit is undefined.
  if (r > 2147483647.0 || r < -2147483648.0) return false;
  out = static_cast<int32_t>(r);
  return true;
}

// Whole seconds: "DD<deg>MM'SS"<word>" (degree digits by the caller).
bool WholeSecondsText(double degrees, int degreeDigits, CompassWord negativeWord,
                      CompassWord positiveWord, QString& out) {
  int32_t t;
  if (!RoundToInt32(degrees * 3600.0, t)) return false;
  const auto& st = core::TextState();
  // The word follows the rounded value: -0.0001 degrees is -0.36 seconds, rounds to 0 and gets the
  // positive word.
  const QString& word = st.CompassWords[t < 0 ? negativeWord : positiveWord];
  int64_t v = std::llabs(static_cast<int64_t>(t));
  const int64_t s = v % 60;
  v /= 60;
  const int64_t m = v % 60;
  v /= 60;
  out = PaddedNumber(v, degreeDigits) + st.DegreeSign + PaddedNumber(m, 2) + u'\'' + PaddedNumber(s, 2) + u'"' + word;
  return true;
}

DmsTenths SplitTenths(double degrees) {
  DmsTenths d;
  int32_t t10;
  // Rounding before the split lets a carry run through: 59.96 seconds become 600 tenths, which is
  // 1 minute and 0.0 seconds.
  if (!RoundToInt32(degrees * 3600.0 * 10.0, t10)) return d;
  d.valid = true;
  d.negative = t10 < 0;
  int64_t v = std::llabs(static_cast<int64_t>(t10));
  d.tenths = static_cast<int32_t>(v % 10);
  v /= 10;
  d.seconds = static_cast<int32_t>(v % 60);
  v /= 60;
  d.minutes = static_cast<int32_t>(v % 60);
  d.degrees = static_cast<int32_t>(v / 60);
  return d;
}

QString TenthsText(const DmsTenths& d, int degreeDigits, CompassWord negativeWord, CompassWord positiveWord) {
  const auto& st = core::TextState();
  return PaddedNumber(d.degrees, degreeDigits) + st.DegreeSign + PaddedNumber(d.minutes, 2) + u'\'' +
         PaddedNumber(d.seconds, 2) + DecimalSeparator() + QString::number(d.tenths) + u'"' +
         st.CompassWords[d.negative ? negativeWord : positiveWord];
}

float ClampLatitude(float latitude) {
  if (latitude < -90.0f) return -90.0f;
  if (latitude > 90.0f) return 90.0f;
  return latitude;
}

// One correction each way into [-180, 180); no clamp.
float WrapLongitude(float longitude) {
  if (longitude < -180.0f) longitude += 360.0f;
  // 180 itself becomes -180 and is therefore written with the west word.
  if (longitude >= 180.0f) longitude -= 360.0f;
  return longitude;
}

}  // namespace

QString PaddedNumber(int64_t value, int digits) {
  // The sign goes in front of the zeros, so -5 with 3 digits is "-005"; longer numbers are not
  // cut.
  const QString body = QString::number(value < 0 ? -value : value).rightJustified(digits, u'0');
  return value < 0 ? QStringLiteral("-") + body : body;
}

QString FormatMapReference(float longitude, float latitude) {
  if (GeodesyState().CoordinateSystemName != QLatin1String("QRA"))
    return FormatUtmMgrs(static_cast<double>(longitude), static_cast<double>(latitude));
  // Maidenhead locator; every intermediate value is single precision.
  float lam = WrapLongitude(longitude);
  // Held at 89 degrees so that (89 + 90) / 10 = 17.9 stays within the last field letter, R; 90
  // would give index 18.
  float phi = latitude < -89.0f ? -89.0f : (latitude > 89.0f ? 89.0f : latitude);
  // Worked example: longitude 51.4 gives 11.57, so letter L, digit 5 and, from 0.7 x 24 = 16.8,
  // letter Q. Latitude 35.7 gives 12.57, so M, 5 and Q: LM55QQ.
  float d = (lam + 180.0f) / 20.0f;
  const float e = std::floor(d);
  float f = (phi + 90.0f) / 10.0f;
  const float g = std::floor(f);
  d = (d - e) * 10.0f;
  const float h = std::floor(d);
  f = (f - g) * 10.0f;
  const float l = std::floor(f);
  const auto letter = [](float index) { return QChar(u'A' + static_cast<int>(index)); };
  const auto digit = [](float index) { return QChar(u'0' + static_cast<int>(index)); };
  QString text;
  text += letter(e);
  text += letter(g);
  text += digit(h);
  text += digit(l);
  text += letter(std::floor((d - h) * 24.0f));
  text += letter(std::floor((f - l) * 24.0f));
  return text;
}

DmsTenths LatitudeToDmsTenths(float latitude) { return SplitTenths(ClampLatitude(latitude)); }

DmsTenths LongitudeToDmsTenths(float longitude) { return SplitTenths(WrapLongitude(longitude)); }

QString FormatLatitude(float latitude) {
  const float phi = ClampLatitude(latitude);
  QString text;
  // NaN passes the clamp, fails the rounding and ends here with an empty text; the stored tenths
  // text then keeps its former value.
  if (!WholeSecondsText(phi, 2, kSouth, kNorth, text)) return QString();
  const DmsTenths d = SplitTenths(phi);
  if (d.valid) GeodesyState().LatitudeTenthsText = TenthsText(d, 2, kSouth, kNorth);
  return text;
}

QString FormatLongitude(float longitude) {
  const float lam = WrapLongitude(longitude);
  QString text;
  if (!WholeSecondsText(lam, 3, kWest, kEast, text)) return QString();
  const DmsTenths d = SplitTenths(lam);
  if (d.valid) GeodesyState().LongitudeTenthsText = TenthsText(d, 3, kWest, kEast);
  return text;
}

QString FormatAzimuth(double angle) {
  // fmod instead of repeated steps of 360: the same value, and an infinite
  // angle cannot hang the caller.
  if (!std::isfinite(angle)) return QString();
  angle = std::fmod(angle, 360.0);
  // fmod keeps the sign, so -90 becomes 270. A tiny negative angle can round to exactly 360 here,
  // which the next step brings back to 0.
  if (angle < 0) angle += 360.0;
  if (angle >= 360.0) angle -= 360.0;
  QString number = QString::number(angle, 'f', 2);
  number.replace(u'.', DecimalSeparator());
  return number + core::TextState().DegreeSign;
}

void ParseLocator(const QString& text, float& longitude, float& latitude) {
  // Persian or Arabic-Indic digits (a locator pasted from a Persian page) are
  // the digits they are: by their codes they were clamped to 9.
  const QString s = core::PlainTypedText(text).trimmed().toUpper();
  const auto code = [&](int index, int base, int high) {
    if (index >= s.size()) return 0;  // a missing character counts as 0
    const int v = static_cast<int>(s.at(index).unicode()) - base;
    // A character outside its range is held at the nearest end, so any text gives some position.
    return v < 0 ? 0 : (v > high ? high : v);
  };
  const int a = code(0, 65, 17), b = code(1, 65, 17);
  const int c = code(2, 48, 9), d = code(3, 48, 9);
  const int e = code(4, 65, 23), f = code(5, 65, 23);
  // The added half gives the middle of the smallest cell: LM55QQ has a = 11, c = 5, e = 16, so
  // (16.5 / 24 + 115) x 2 - 180 = 51.375, and its latitude is 35.6875.
  longitude = static_cast<float>(((e + 0.5) / 24.0 + (a * 10 + c)) * 2.0 - 180.0);
  latitude = static_cast<float>((f + 0.5) / 24.0 + (b * 10 + d - 90));
}

}  // namespace geodesy
