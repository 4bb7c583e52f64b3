#include "core/numbertext.h"
#include "core/storednumbers.h"

#include <QLocale>

#include <clocale>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/rounding.h"
#include "core/singletext.h"

namespace core {
namespace {

// The whole text as a number in one locale, group separators refused.
bool WholeNumberIn(QLocale locale, const QString& text, double& value) {
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double v = locale.toDouble(text, &ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// The blanks QString::trimmed takes away that ASCII holds.
bool IsAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// strtod in the C locale, so that '.' is the decimal point whatever the
// program's locale.
double CLocaleStrtod(const char* text) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

}  // namespace

bool LeadingNumberOfAscii(QByteArrayView bytes, double& value) {
  qsizetype i = 0;
  const qsizetype n = bytes.size();
  while (i < n && IsAsciiBlank(bytes[i])) ++i;
  if (i < n && static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  const qsizetype start = i;
  auto digits = [&] {
    const qsizetype from = i;
    while (i < n && bytes[i] >= '0' && bytes[i] <= '9') ++i;
    return i - from;
  };
  if (i < n && (bytes[i] == '+' || bytes[i] == '-')) ++i;
  qsizetype mantissa = digits();
  if (i < n && bytes[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) {
    value = 0;
    return true;
  }
  qsizetype end = i;
  if (i < n && (bytes[i] == 'e' || bytes[i] == 'E')) {
    ++i;
    if (i < n && (bytes[i] == '+' || bytes[i] == '-')) ++i;
    if (digits() > 0) end = i;
  }
  // The bytes from start to end are a plain decimal number now. from_chars
  // reads it correctly rounded, as strtod does, without a copy; it takes no
  // '+'. A value out of range (beyond the largest double, or below the
  // smallest subnormal) it leaves to strtod, for its infinity or signed zero.
  const char* first = bytes.data() + start + (bytes[start] == '+' ? 1 : 0);
  const char* last = bytes.data() + end;
  double v = 0;
  const std::from_chars_result r = std::from_chars(first, last, v);
  value = r.ec == std::errc() && r.ptr == last ? v : CLocaleStrtod(std::string(first, last).c_str());
  return true;
}

double LeadingNumber(QStringView text) {
  // Trimmed, the text's first character is a sign, digit or point of the
  // number or ends it; one that is not ASCII (Latin-1 or '?' as a byte) ends it.
  const QByteArray s = text.trimmed().toLatin1();
  double value = 0;
  return LeadingNumberOfAscii(s, value) ? value : 0;
}

// What a user types or pastes, in the plain form whatever the locale: a
// Persian keyboard types Persian digits, and the period key or the momayyez
// (U+066B) between them; an Arabic one Arabic-Indic digits; the locale's own
// conversion reads only its own digits with its own separator ("۱۲.۵" was no
// number in the Persian locale, every Persian digit none in any other). The
// Persian and Arabic forms put a direction mark before the minus sign
// ("\u200E\u2212" and "\u061C-"), and pasted text carries marks, isolates,
// joiners and non-breaking or thin spaces: these are invisible or blanks and
// left out, as a typed blank is. The minus sign U+2212 is the plain '-'. A
// thousands separator (U+066C) stays.
QString PlainTypedText(QStringView text) {
  QString t;
  t.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x06F0 && u <= 0x06F9) t += QChar(u - 0x06F0 + '0');
    else if (u >= 0x0660 && u <= 0x0669) t += QChar(u - 0x0660 + '0');
    else if (u == 0x066B) t += QLatin1Char('.');
    else if (u == 0x2212) t += QLatin1Char('-');
    else if (c.category() != QChar::Separator_Space && c.category() != QChar::Other_Format) t += c;
  }
  return t;
}

double LeadingTypedNumber(QStringView text) { return LeadingNumber(PlainTypedText(text)); }

double TypedBoxNumber(QStringView text) {
  double v = 0;
  if (!ReadNumberText(text, v)) v = LeadingTypedNumber(text);
  return v;
}

bool ReadNumberText(QStringView text, double& value) {
  QString t = PlainTypedText(text);
  t = t.trimmed();
  if (t.isEmpty()) return false;
  return WholeNumberIn(QLocale(), t, value) || WholeNumberIn(QLocale::c(), t, value);
}

bool ReadPlainNumberText(QStringView text, double& value) { return WholeNumberIn(QLocale::c(), text.toString(), value); }

int32_t ParseHex(QStringView text) {
  uint32_t value = 0;  // unsigned, so that more than 8 digits wrap instead of overflowing
  for (QChar c : text) {
    c = c.toUpper();
    int32_t v = int32_t(c.unicode() & 0xFF) - 48;
    if (v > 9) v -= 7;
    value = value * 16u + uint32_t(v);
  }
  return int32_t(value);
}

bool ReadHex(QStringView text, int32_t& value) {
  const QStringView digits = text.trimmed();
  if (digits.isEmpty()) return false;
  for (QChar c : digits)
    if (!(c.unicode() < 0x80 && std::isxdigit(c.unicode()))) return false;
  value = ParseHex(digits);
  return true;
}

void FixDecimalComma(QString& text) { text.replace(QLatin1Char(','), QLatin1Char('.')); }

namespace {
// Formats a non-negative value with a number pattern.
QString FormatPattern(double value, const QString& pattern) {
  // The number part runs from the first to the last digit placeholder; what
  // comes before and after is literal text.
  qsizetype first = -1, last = -1;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.')) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) return pattern;
  const QString number = pattern.mid(first, last - first + 1);
  const qsizetype point = number.indexOf(QLatin1Char('.'));
  const QString intPart = point < 0 ? number : number.left(point);
  const QString fracPart = point < 0 ? QString() : number.mid(point + 1);
  const int minInt = int(intPart.count(QLatin1Char('0')));
  const int minFrac = int(fracPart.count(QLatin1Char('0')));
  const int maxFrac = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
  QString text = QString::number(value, 'f', maxFrac);
  QString whole = text, frac;
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    whole = text.left(dot);
    frac = text.mid(dot + 1);
  }
  while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  if (whole == QLatin1String("0") && minInt == 0) whole.clear();
  while (whole.size() < minInt) whole.prepend(QLatin1Char('0'));
  QString out = whole;
  if (point >= 0) out += QLatin1Char('.') + frac;
  return pattern.left(first) + out + pattern.mid(last + 1);
}
}  // namespace

QString FormatSigned(double value, const QString& pattern) {
  if (value < 0) return QLatin1Char('-') + FormatPattern(-value, pattern);
  return FormatPattern(value, pattern);
}

QString ShortestPointText(double value, int decimals) {
  QString t = QString::number(RoundToDecimals(value, decimals), 'f', std::max(0, decimals));
  if (t.contains(QLatin1Char('.'))) {
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  }
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  return t;
}

QString ShortestSingleText(float value) {
  char digits[64];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  return QString::fromLatin1(digits, r.ptr - digits);
}

QString UserNumberText(double value, int significantDigits) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', significantDigits);
}

QString UserValueText(const QVariant& value) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  switch (value.typeId()) {
    case QMetaType::Float:
      return LocaleSingleText(value.toFloat(), locale);
    case QMetaType::Double: {
      const double v = value.toDouble();
      if (!std::isfinite(v)) return value.toString();
      const QString text = locale.toString(v, 'g', QLocale::FloatingPointShortest);
      double read = 0;
      return ReadNumberText(text, read) && read == v ? text : value.toString();
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
      return locale.toString(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return locale.toString(value.toULongLong());
    default:
      return value.toString();
  }
}

QString ShortestDecimalText(double value, int decimals) {
  return ShortestPointText(value, decimals).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

}  // namespace core
