#include "livepos/nmea.h"

#include <QLatin1String>

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"

namespace livepos {
namespace {

constexpr int kFieldCount = 20;

double Value(QStringView text) { return core::LeadingNumber(text); }

// hhmmss as a number written "00:00:00": at least six digits, a colon before
// each of the last two pairs.
QString ClockText(double hhmmss) {
  const double whole = std::round(std::fabs(hhmmss));
  QString digits = QString::number(whole < 1e15 ? whole : 0, 'f', 0).rightJustified(6, QLatin1Char('0'));
  digits.insert(digits.size() - 2, QLatin1Char(':'));
  digits.insert(digits.size() - 5, QLatin1Char(':'));
  return digits;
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
  const QString kind = s.mid(1, 5).toString().toUpper();
  const bool gp = kind.startsWith(QLatin1String("GP")) || kind.startsWith(QLatin1String("GN"));
  const QStringView type = QStringView(kind).mid(2);
  int k = 0;
  bool rmc = false;
  if (gp && type == QLatin1String("RMC")) {
    if (useGga) return fix;
    k = 3;
    rmc = true;
  } else if (gp && type == QLatin1String("GGA")) {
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
  const QStringView lat = f[size_t(k)], lon = f[size_t(k + 2)];
  float latitude = float(Value(lat.left(2)) + Value(lat.mid(2)) / 60);
  if (f[size_t(k + 1)].toString().toUpper() == QLatin1String("S")) latitude = -latitude;
  float longitude = float(Value(lon.left(3)) + Value(lon.mid(3)) / 60);
  if (f[size_t(k + 3)].toString().toUpper() != QLatin1String("E")) longitude = -longitude;
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 || std::fabs(longitude) > 180)
    return fix;
  fix.accepted = true;
  fix.latitude = latitude;
  fix.longitude = longitude;
  if (!f[1].isEmpty())
    fix.timeText = f[1].mid(0, 2).toString() + u':' + f[1].mid(2, 2).toString() + u':' + f[1].mid(4, 2).toString();
  QString tail;
  if (rmc) {
    const double speed = std::min(Value(f[7]) * 1.852, 999.0);
    const double course = std::clamp(Value(f[8]), 0.0, 360.0);
    tail = QLatin1Char(' ') + core::FormatSigned(speed, QStringLiteral("000.0")) + QStringLiteral("km/hr ") +
           core::FormatSigned(course, QStringLiteral("000.0")) + degreeMark;
  }
  fix.statusText = ClockText(Value(f[1].left(6))) + QStringLiteral("UTC") + tail;
  return fix;
}

}  // namespace livepos
