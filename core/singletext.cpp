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

}  // namespace core
