#include "core/singletext.h"

#include <cmath>

#include "core/numbertext.h"

namespace core {

QString GeneralSingleText(float value) {
  const double v = double(value);
  if (!std::isfinite(v)) return QString::number(v, 'g', 7);
  for (int digits = 7; digits < 17; ++digits) {
    const QString text = QString::number(v, 'g', digits);
    if (float(LeadingNumber(text)) == value) return text;
  }
  return QString::number(v, 'g', 17);
}

QString LocaleSingleText(float value, QLocale locale) {
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  const double v = double(value);
  if (!std::isfinite(v)) return locale.toString(v, 'g', 7);
  for (int digits = 7; digits < 17; ++digits) {
    const QString text = locale.toString(v, 'g', digits);
    double read = 0;
    if (ReadNumberText(text, read) && float(read) == value) return text;
  }
  // A form that reads back as no number (the Persian and Arabic exponent
  // forms, "۱×۱۰^−۰۷") gives way to the plain one, which every reading takes.
  return GeneralSingleText(value);
}

}  // namespace core
