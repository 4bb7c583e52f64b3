#include "livepos/nmea.h"

#include <QLatin1String>

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"

namespace livepos {
namespace {

constexpr int kFieldCount = 20;

// The number at the start of a field, as core::LeadingNumber reads it,
// without allocating: plain decimals of up to 15 digits are read here
// (exactly, so the value is the same), anything else goes to LeadingNumber.
double Value(QStringView text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  if (n > 0 && (text[0] == u'+' || text[0] == u'-')) ++i;
  const bool negative = n > 0 && text[0] == u'-';
  int64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c >= u'0' && c <= u'9') {
      // Beyond 15 digits the value is LeadingNumber's: the mantissa stops
      // growing there, before a longer run could overflow it.
      if (digits <= 15) mantissa = mantissa * 10 + (c - u'0');
      ++digits;
      if (point) ++decimals;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  const bool plain = (i == n || (text[i] != u'e' && text[i] != u'E' && !text[i].isSpace())) && digits <= 15 &&
                     !(n > 0 && text[0].isSpace());
  if (!plain) return core::LeadingNumber(text);
  if (digits == 0) return 0;
  static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double value = double(mantissa) / kPowers[decimals];
  return negative ? -value : value;
}

// hhmmss as a number written "00:00:00": at least six digits, a colon before
// each of the last two pairs.
QString ClockText(double hhmmss) {
  const double whole = std::round(std::fabs(hhmmss));
  const QString digits = QString::number(whole < 1e15 ? whole : 0, 'f', 0);
  const qsizetype n = std::max<qsizetype>(6, digits.size());
  QString text;
  text.reserve(n + 2);
  for (qsizetype i = 0; i < n; ++i) {
    if (i == n - 4 || i == n - 2) text += u':';
    const qsizetype d = i - (n - digits.size());
    text += d < 0 ? QChar(u'0') : digits[d];
  }
  return text;
}

// A value in the form "000.0" (a "-" before a negative one).
void AppendTenths(QString& out, double value) {
  if (value < 0) out += u'-';
  const QString t = QString::number(std::fabs(value), 'f', 1);
  for (qsizetype k = t.size(); k < 5; ++k) out += u'0';
  out += t;
}

bool Is(QStringView field, char16_t upper) {
  return field.size() == 1 && (field[0].unicode() == upper || field[0].unicode() == upper + 32);
}

}  // namespace

bool NmeaAssembler::ChecksumMatches() const {
  // The (at most) two characters after the "*", read as hex without validation.
  const int from = starPosition_;
  const int count = std::max(0, std::min(2, length_ - from));
  const QString digits = QString::fromLatin1(sentence_.data() + from, count);
  return core::ParseHex(digits) == checksum_;
}

NmeaFix ParseNmeaSentence(QStringView s, bool useGga, const QString& degreeMark) {
  NmeaFix fix;
  // The talker (GP or GN) and the kind, in any case, without copies.
  const QStringView talker = s.mid(1, 2), type = s.mid(3, 3);
  const bool gp = talker.compare(QLatin1String("GP"), Qt::CaseInsensitive) == 0 ||
                  talker.compare(QLatin1String("GN"), Qt::CaseInsensitive) == 0;
  int k = 0;
  bool rmc = false;
  if (gp && type.compare(QLatin1String("RMC"), Qt::CaseInsensitive) == 0) {
    if (useGga) return fix;
    k = 3;
    rmc = true;
  } else if (gp && type.compare(QLatin1String("GGA"), Qt::CaseInsensitive) == 0) {
    if (!useGga) return fix;
    k = 2;
  } else {
    return fix;
  }
  // F(1) is the text after the first comma; a 21st field and later are dropped.
  std::array<QStringView, kFieldCount + 1> f{};
  int n = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= s.size() && n <= kFieldCount; ++i) {
    if (i == s.size() || s[i] == u',') {
      if (n >= 1) f[size_t(n)] = s.mid(start, i - start);
      ++n;
      start = i + 1;
    }
  }
  const bool fixValid = rmc ? f[2] == QLatin1String("A") : Value(f[6]) > 0;
  if (!fixValid || f[size_t(k)].isEmpty() || f[size_t(k + 2)].isEmpty()) return fix;
  // A position whose hemisphere letter is missing (a sentence cut short, as
  // the GPS log's last line when the log was copied while written) is none:
  // read as north and west, it put the unit across the globe.
  if (f[size_t(k + 1)].isEmpty() || f[size_t(k + 3)].isEmpty()) return fix;
  const QStringView lat = f[size_t(k)], lon = f[size_t(k + 2)];
  float latitude = float(Value(lat.left(2)) + Value(lat.mid(2)) / 60);
  if (Is(f[size_t(k + 1)], u'S')) latitude = -latitude;
  float longitude = float(Value(lon.left(3)) + Value(lon.mid(3)) / 60);
  if (!Is(f[size_t(k + 3)], u'E')) longitude = -longitude;
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 || std::fabs(longitude) > 180)
    return fix;
  fix.accepted = true;
  fix.latitude = latitude;
  fix.longitude = longitude;
  if (!f[1].isEmpty()) {
    fix.timeText.reserve(8);
    fix.timeText.append(f[1].mid(0, 2)).append(u':').append(f[1].mid(2, 2)).append(u':').append(f[1].mid(4, 2));
  }
  fix.statusText = ClockText(Value(f[1].left(6)));
  fix.statusText += QLatin1String("UTC");
  if (rmc) {
    const double speed = std::min(Value(f[7]) * 1.852, 999.0);
    const double course = std::clamp(Value(f[8]), 0.0, 360.0);
    fix.statusText += u' ';
    AppendTenths(fix.statusText, speed);
    fix.statusText += QLatin1String("km/hr ");
    AppendTenths(fix.statusText, course);
    fix.statusText += degreeMark;
  }
  return fix;
}

}  // namespace livepos
