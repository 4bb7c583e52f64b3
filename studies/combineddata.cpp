#include "studies/combineddata.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/texts.h"

namespace studies {

namespace {

const char kRange[] = "0645062D062F0648062F0647";                                // range
const char kMobileUnit[] = "06480627062D062F0020063306CC06270631";               // mobile unit
const char kFixedUnit[] = "06480627062D062F0020062B06270628062A";                // fixed unit
const char kNotSelected[] = "06270646062A062E06270628002006460634062F0647";      // not selected
const char kLatitude[] = "0639063106360020062C063A06310627064106CC062706CC06CC";  // latitude
const char kLongitude[] = "0637064806440020062C063A06310627064106CC062706CC06CC"; // longitude
const char kBestUnit[] = "06280647062A063106CC0646002006480627062D062F";         // best unit

QByteArray Text(const char* hex) { return core::WideToCodePage(core::ResolveText(hex)); }

// v with `decimals` decimals and '.' as the point, zero-padded on the left
// to `width` characters, as printf's "%0*.*f" writes it in the C locale: the
// program runs in the user's locale, where printf would write a decimal
// comma into the file. Written at `out` (room for `room` characters);
// returns the characters written, -1 when they do not fit.
int PutFixed(char* out, size_t room, double v, int decimals, int width = 0) {
  char digits[400];  // any double in fixed form
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return -1;
  const int length = static_cast<int>(r.ptr - digits);
  const bool negative = digits[0] == '-';
  const int pad = std::max(0, width - length);
  if (static_cast<size_t>(length + pad) > room) return -1;
  char* at = out;
  if (negative) *at++ = '-';
  std::memset(at, std::isfinite(v) ? '0' : ' ', static_cast<size_t>(pad));  // printf pads inf and nan with blanks
  at += pad;
  std::memcpy(at, digits + (negative ? 1 : 0), static_cast<size_t>(length - (negative ? 1 : 0)));
  return length + pad;
}

QByteArray Fixed(double v, int decimals) {
  char b[400];
  const int n = PutFixed(b, sizeof b, v, decimals);
  return n < 0 ? QByteArray() : QByteArray(b, n);
}

}  // namespace

QByteArray FormatSigned(double v, int intDigits, int decimals) {
  char b[400];
  const int width = intDigits + (decimals > 0 ? decimals + 1 : 0);
  b[0] = v < 0 ? '-' : ' ';
  const int n = PutFixed(b + 1, sizeof b - 1, std::fabs(v), decimals, width);
  return n < 0 ? QByteArray() : QByteArray(b, n + 1);
}

double LongitudeWithin180(double longitude) {
  if (longitude > 180.0) return longitude - 360.0;
  if (longitude < -180.0) return longitude + 360.0;
  return longitude;
}

namespace {

// A name as one TAB field of one line: a line break or TAB (kept by a name
// box from pasted text) or other character below 32 is a blank.
QString OneField(const QString& text) { return core::BlankControlCharacters(text).trimmed(); }

}  // namespace

QByteArray CombinedDataHead(const CombinedDataInput& in) {
  QByteArray out;
  out += Text(kRange) + '\t' + Fixed(in.rangeDb, 1) + "dB\t" + Fixed(in.lowerDbm, 1) + "dBm\r\n";
  for (const CombinedDataUnit& u : in.units) {
    const char* kind = u.kind == CombinedDataUnit::Mobile ? kMobileUnit
                       : u.kind == CombinedDataUnit::Fixed ? kFixedUnit
                                                           : kNotSelected;
    out += Text(kind) + '\t' + QByteArray::number(u.number) + '\t' + core::WideToCodePage(OneField(u.name)) + '\t' +
           FormatSigned(u.latitude, 2, 5) + '\t' + FormatSigned(u.longitude, 3, 5) + '\t' + Fixed(u.elevation, 1) +
           "\r\n";
  }
  out += Text(kLatitude) + '\t' + Text(kLongitude) + "\tRx(dB)\t" + Text(kBestUnit) + "\r\n";
  return out;
}

bool AppendCombinedDataRow(const CombinedDataInput& in, int32_t j, QByteArray& out) {
  const int32_t y0 = j * in.c;
  if (in.inSelection && (y0 < in.selTop || y0 >= in.selBottom)) return false;
  const pictures::SignalGrid& g = *in.combined;
  const float y = static_cast<float>(y0 + in.c / 2);
  for (int32_t i = 0; i < g.Columns(); ++i) {
    const int16_t v = g.At(i, j);
    if (v >= pictures::kSignalNoProfile) continue;
    const int32_t x0 = i * in.c;
    if (in.inSelection && (x0 < in.selLeft || x0 >= in.selRight)) continue;
    float lon = 0, lat = 0;
    if (geodesy::ConvertPixelToGeo(in.frame, static_cast<float>(x0 + in.c / 2), y, lon, lat) != -1) continue;
    // One line built in place: the two positions as FormatSigned gives them
    // (2 and 3 digits, 5 decimals), the level -v / 10 with one decimal from
    // the integer (the same digits as printing the double), the best unit.
    char line[256];  // room for any two floats
    const double la = lat, lo = LongitudeWithin180(lon);
    int n = 0;
    line[n++] = la < 0 ? '-' : ' ';
    const int latitude = PutFixed(line + n, sizeof line - 64, std::fabs(la), 5, 8);
    if (latitude < 0) continue;
    n += latitude;
    line[n++] = '\t';
    line[n++] = lo < 0 ? '-' : ' ';
    const int longitude = PutFixed(line + n, sizeof line - 64 - static_cast<size_t>(n), std::fabs(lo), 5, 9);
    if (longitude < 0) continue;
    n += longitude;
    line[n++] = '\t';
    const int32_t tenths = v < 0 ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%c%03d.%d\t%d\r\n", v > 0 ? '-' : ' ',
                       tenths / 10, tenths % 10, static_cast<int>(in.bestUnit->At(i, j)));
    out.append(line, n);
  }
  return true;
}

}  // namespace studies
