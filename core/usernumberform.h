#pragma once
// A number a caller formatted itself, shown in a box in the user's number form.
#include <QString>

namespace core {

// A number its caller wrote in the plain form (ASCII digits, '.' as point,
// '-' as sign, blanks: what FormatSigned, ShortestPointText and
// QString::number write) as a box shows it: in the user's number form, each
// digit as the user's digit, the point as the user's decimal separator and
// the sign as the user's minus sign, so the caller's digits, leading zeros
// and blanks stay. The plain text itself where that form would not read
// back (ReadNumberText) as the same number, and any text that is not such a
// number (an exponent, a unit, a word). Files and settings keep the plain form.
QString UserFormOfPlainNumber(const QString& plain);

}  // namespace core
