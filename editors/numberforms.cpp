#include "editors/numberforms.h"

#include <QLocale>

#include <cfloat>
#include <cmath>

#include "core/numbertext.h"
#include "core/singletext.h"

namespace editors {

QString PointNumber(float value) { return QString::number(double(value), 'g', 7); }

namespace {

// The readers of the list files take a point or a comma. Any other separator
// (the Persian and Arabic momayyez, which code page 1256 cannot even hold)
// would end the number at the decimals on reading: the point.
QString WithUsersComma(QString text) {
  if (QLocale().decimalPoint() == QLatin1String(",")) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

}  // namespace

QString GeneralNumber(float value) { return WithUsersComma(PointNumber(value)); }

QString StoredPointNumber(float value) { return core::GeneralSingleText(value); }

QString StoredGeneralNumber(float value) { return WithUsersComma(StoredPointNumber(value)); }

QString HexNumber(int32_t value) { return QString::number(uint32_t(value), 16).toUpper(); }

double ReadFieldNumber(QStringView text) {
  QString packed;
  packed.reserve(text.size());
  for (QChar c : text)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) packed += c;
  return core::LeadingNumber(packed);
}

bool ToSingle(double value, float& out) {
  if (!(std::fabs(value) <= double(FLT_MAX))) return false;
  out = float(value);
  return true;
}

bool RoundToInt16(double value, int16_t& out) {
  const double r = std::nearbyint(value);  // the default rounding: halves to even
  if (!(r >= -32768.0 && r <= 32767.0)) return false;
  out = int16_t(r);
  return true;
}

bool RoundToInt32(double value, int32_t& out) {
  const double r = std::nearbyint(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
  out = int32_t(r);
  return true;
}

}  // namespace editors
