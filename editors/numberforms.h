#pragma once
// The number forms of the unit list files: how a number is written into a
// unit text, labels or KML line, and how a number is read back from a field.
#include <QString>
#include <QStringView>

#include <cstdint>

namespace editors {

// At most 7 significant digits, no trailing zeros or decimal separator, no
// grouping, the user's decimal separator when it is a comma, else a point
// ("general form"; the readers take only these two).
QString GeneralNumber(float value);
// The same digits with '.' whatever the user's settings ("point form").
QString PointNumber(float value);
// The general and point forms of a position or elevation in a list file:
// more digits only where 7 do not read back as the same single.
QString StoredGeneralNumber(float value);
QString StoredPointNumber(float value);
// Upper-case hexadecimal of the 32 bits, no prefix, no leading zeros; "0" for 0.
QString HexNumber(int32_t value);

// The leading decimal number of a field: blanks, tabs and line feeds are
// skipped wherever they stand, a sign, '.' as decimal point and an exponent
// are taken, reading stops at the first other character; 0 when there is none.
double ReadFieldNumber(QStringView text);

// A number rounded half to even into a 16- or 32-bit integer; false (value
// unchanged) when it lies outside that range.
bool RoundToInt16(double value, int16_t& out);
bool RoundToInt32(double value, int32_t& out);
// A number as a single: false (value unchanged) when it is not a number or
// lies beyond a single's range.
bool ToSingle(double value, float& out);

}  // namespace editors
