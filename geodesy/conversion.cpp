/*
 * Gives the factors and the cycling order of the conversion tool, and writes its numbers without
 * an exponent.
 */
#include "geodesy/conversion.h"

#include <QLocale>

#include <cmath>

#include "core/usernumberform.h"

namespace geodesy {

double ConversionFactor(int16_t kind) {
  switch (kind) {
    case kConversionHeight: return 0.3048;
    case kConversionAngle: return 0.05625;
    case kConversionAttenuation: return 3.28084;
    default: return 1.6093;
  }
}

int16_t NextConversionKind(int16_t kind) { return static_cast<int16_t>((kind + 1) & 3); }

QString PlainNumberText(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  QString text = QString::number(value, 'g', 15);
  if (text.contains(u'e')) {
    // Large or tiny: write all digits instead of an exponent.
    const int decimals = std::max(0, 14 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    text = QString::number(value, 'f', std::min(decimals, 30));
    if (text.contains(u'.')) {
      while (text.endsWith(u'0')) text.chop(1);
      if (text.endsWith(u'.')) text.chop(1);
    }
  }
  return core::UserFormOfPlainNumber(text);
}

}  // namespace geodesy
