#pragma once
// Numbers read from text and written as text.
//
// Three readings, chosen by where the text comes from:
// - LeadingNumber, for files and stored values: the number at the start of
//   the text with '.' as decimal point; the rest is ignored, none reads 0.
// - ReadNumberText, for what a user types (text boxes) and the settings read
//   in the user's number form: the whole text must be one number, in the
//   user's form or the plain '.' form. Group separators are refused in both
//   (so "1.500" is never 1500 in a locale that groups with '.'), spaces are
//   ignored ("- 45.5" is how the georeference boxes write a value), so are
//   the direction marks the Persian and Arabic forms put before a minus sign,
//   and NaN and infinity are no numbers (they would pass every range check).
// - LeadingTypedNumber, for a box read by the leading-number rule.
// Both readings of typed text take the digits of a Persian or Arabic keyboard
// (U+06F0..U+06F9, U+0660..U+0669) as the digits they are, the momayyez
// (U+066B) as the decimal point, U+2212 as the minus sign, and leave out the
// invisible marks and the non-breaking and thin spaces pasted text carries.
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>

namespace core {

// The number at the start of a text: optional white space and sign, digits
// with '.' as decimal point, optional exponent; the rest is ignored; 0 when
// there is none.
double LeadingNumber(QStringView text);

// LeadingNumber read straight from bytes, for readers that hold a field's
// bytes and would otherwise decode it only to read its number. ASCII blanks
// are skipped as LeadingNumber trims them. False (value unchanged) when the
// first other byte is not ASCII: whether the text form trims it as a blank
// depends on the caller's decoding, so the caller reads its text instead.
// Any other byte ends the number as its character does in the text.
bool LeadingNumberOfAscii(QByteArrayView bytes, double& value);

// What a user typed with the digits of a Persian or Arabic keyboard as ASCII
// digits, the momayyez as '.', U+2212 as '-', and without the invisible marks
// and the blanks other than tabs and line ends (for a text read by a reader of
// its own, such as a grid reference).
QString PlainTypedText(QStringView text);

// The number at the start of what a user typed: LeadingNumber of the text
// with a Persian or Arabic keyboard's digits, momayyez and minus sign read as
// theirs ("۶۰" is 60, not 0).
double LeadingTypedNumber(QStringView text);

// A box's number as a job reads it: the whole text in the user's number form
// (ReadNumberText), otherwise its leading number (LeadingTypedNumber, so
// "12 m" is 12 in ASCII or Persian digits); 0 when there is none.
double TypedBoxNumber(QStringView text);

// The whole text as a finite number in the user's number form or the plain
// '.' form; false (value unchanged) when it is none.
bool ReadNumberText(QStringView text, double& value);

// The whole text as a finite number in the plain form alone ('.' as point,
// ASCII digits, no group separator); false (value unchanged) when it is none.
bool ReadPlainNumberText(QStringView text, double& value);

// Hex digits without validation: each character (upper-cased) adds its code
// less 48 (less 7 more above 9). Up to 8 digits; longer texts wrap.
int32_t ParseHex(QStringView text);

// Every ',' becomes '.'.
void FixDecimalComma(QString& text);

// The value rounded to the decimals (halves to even) in its shortest form:
// plain digits, no group separator, no trailing zeros after the point, the
// user's decimal separator; "-0" reads "0".
QString ShortestDecimalText(double value, int decimals);
// The same with '.' whatever the user's settings: the form of numbers in
// files (the user's separator may be one the file's code page cannot hold).
QString ShortestPointText(double value, int decimals);

// The shortest text with '.' as its point that reads back (LeadingNumber or
// ReadNumberText) as the same single; exponent form where that is shorter.
// For stored singles that must come back unchanged, such as a value converted
// from the unit a box shows.
QString ShortestSingleText(float value);

// The value with up to the significant digits in the user's number form (the
// user's digits and decimal separator) and without group separators, so that
// ReadNumberText, which refuses them, reads the text back as the value.
QString UserNumberText(double value, int significantDigits);

// The text a box shows for a value: a number in the user's number form (the
// user's digits and decimal separator, no group separator; a single in its
// own digits, as LocaleSingleText), in the plain '.' form where the user's
// form would not read back (ReadNumberText) as the same number; any other
// value its own text. Files and settings keep the plain form.
QString UserValueText(const QVariant& value);

// The value formatted with a number pattern ("0", "000.00000", "0.0dBm"): '0'
// a digit kept even when zero, '#' a digit left out when zero, '.' the decimal
// point, other characters literal. A negative value is "-" and the absolute
// value formatted, so -0.04 with "0.0" gives "-0.0".
QString FormatSigned(double value, const QString& pattern);

}  // namespace core
