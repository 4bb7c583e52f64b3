/*
 * Turns number texts from the plain form with a point into the form of the default QLocale, and
 * back. Text that does not read as a number comes back unchanged. UserFormOfStoredNumber settles a
 * decimal comma first, then hands over to UserFormOfPlainNumber.
 */
#include "core/usernumberform.h"

#include <QLocale>

#include "core/numbertext.h"
#include "core/storednumbers.h"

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
  // Each digit moves by its distance from '0': with a zero of U+0660, '8' becomes U+0668.
  for (const QChar c : plain) {
    if (c == QLatin1Char('.')) text += locale.decimalPoint();
    else if (c == QLatin1Char('-')) text += locale.negativeSign();
    else if (c == QLatin1Char(' ')) text += c;
    else text += QChar(char16_t(zero[0].unicode() + (c.unicode() - u'0')));
  }
  double read = 0;
  // A sign or separator that does not read back as the same value leaves the plain text in the
  // box.
  return ReadNumberText(text, read) && read == value ? text : plain;
}

namespace {
bool PlainNumber(const QString& text) {
  double value = 0;
  return ReadPlainNumberText(text, value);
}
}  // namespace

QString PlainFormOfBoxNumber(const QString& boxText) {
  double value = 0;
  if (!ReadNumberText(boxText, value)) return boxText;
  return QString::number(value, 'g', 15);
}

QString UserFormOfStoredNumber(const QString& stored) {
  QString plain = stored.trimmed();
  // The comma is replaced in a copy, which counts only if it then reads as a plain number.
  if (!PlainNumber(plain) && plain.count(QLatin1Char(',')) == 1) {
    QString pointed = plain;
    FixDecimalComma(pointed);
    if (PlainNumber(pointed)) plain = pointed;
  }
  if (!PlainNumber(plain)) return stored;
  return UserFormOfPlainNumber(plain);
}

}  // namespace core
