/*
 * Turns doubles into the number and coordinate text of KML: FormatKmlCoordinate rounds first, then
 * hands each value to KmlNumber, which shapes the text.
 */
#include "radiolink/kmltext.h"

#include <cmath>

#include "core/rounding.h"

namespace radiolink {
namespace {

int SignificantDigits(const QString& digits) {
  int count = 0;
  bool leading = true;
  for (QChar c : digits) {
    if (!c.isDigit()) continue;
    if (leading && c == QLatin1Char('0')) continue;
    leading = false;
    ++count;
  }
  return count;
}

}  // namespace

QString KmlNumber(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  if (value == 0) return QStringLiteral("0");  // also -0
  // With 15 decimals 51.2 comes out as 51.200000000000003, which is 17 significant digits, so the
  // 'g' form replaces it with 51.2.
  QString s = QString::number(value, 'f', 15);
  // Keep at most 15 significant digits, then drop trailing zeros and point.
  if (SignificantDigits(s) > 15) s = QString::number(value, 'g', 15);
  // A text with an exponent is left whole, as its last zeros belong to the exponent: 1.5e+20 must
  // not become 1.5e+2.
  if (s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
  else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
  return s;
}

QString FormatKmlCoordinate(double x, double y, double z) {
  return KmlNumber(core::RoundToDecimals(x, 6)) + QLatin1Char(',') + KmlNumber(core::RoundToDecimals(y, 6)) +
         QLatin1Char(',') + KmlNumber(core::RoundToDecimals(z, 2)) + QLatin1Char(' ');
}

}  // namespace radiolink
