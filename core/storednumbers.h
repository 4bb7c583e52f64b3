#pragma once
// Numbers as files and settings keep them, read back whatever the user's
// number form.
#include <QString>
#include <QStringView>

#include <cstdint>

namespace core {

// The text, without blanks at its ends, as hexadecimal digits (ParseHex);
// false, value unchanged, when it is empty or holds any other character: a
// colour a spreadsheet took for a number and saved back as "1.00E+05" is
// no colour, where ParseHex read its '.' and '+' as digits.
bool ReadHex(QStringView text, int32_t& value);

// A box's text as a setting keeps it: the number the box reads as
// (ReadNumberText) in the plain form ('.' as point, ASCII digits, up to 15
// significant digits); a text that is no number, as it stands. Kept in the
// user's form, "0,26" typed under a decimal-comma locale was read as 0 where
// the point is the separator, and a box's value changed with the locale.
QString PlainFormOfBoxNumber(const QString& boxText);
// The number a setting keeps, as a box shows it: the plain form in the
// user's form (UserFormOfPlainNumber). A setting an earlier save kept in a
// decimal-comma form ("0,26": a box refuses group separators, so its one
// comma is a decimal one) is read with the comma as the point. Any other
// text as it stands.
QString UserFormOfStoredNumber(const QString& stored);

}  // namespace core
