#include "core/usernumberform.h"

#include <QLocale>

#include "core/numbertext.h"

namespace core {

QString UserFormOfPlainNumber(const QString& plain) {
  bool digits = false;
  for (const QChar c : plain) {
    if (c.isDigit() && c.unicode() < 0x80) digits = true;
    else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char(' ')) return plain;
  }
  double value = 0;
  if (!digits || !ReadNumberText(plain, value)) return plain;
  const QLocale locale;
  const QString zero = locale.zeroDigit();
  if (zero.size() != 1) return plain;  // a digit outside the basic plane: kept plain
  QString text;
  text.reserve(plain.size() + 2);
  for (const QChar c : plain) {
    if (c == QLatin1Char('.')) text += locale.decimalPoint();
    else if (c == QLatin1Char('-')) text += locale.negativeSign();
    else if (c == QLatin1Char(' ')) text += c;
    else text += QChar(char16_t(zero[0].unicode() + (c.unicode() - u'0')));
  }
  double read = 0;
  return ReadNumberText(text, read) && read == value ? text : plain;
}

}  // namespace core
