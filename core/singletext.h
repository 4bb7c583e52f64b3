#pragma once
// Singles written into the files the program reads back.
#include <QLocale>
#include <QString>

namespace core {

// A single in the general form ('.' as point, an exponent for very small or
// large magnitudes) with up to 7 significant digits, and more only where 7 do
// not read back (LeadingNumber) as the same single: a position placed by a
// click holds up to 9 digits, and in 7 it moved by up to 5 m east of 100
// degrees.
QString GeneralSingleText(float value);

// The same in a locale's form (its point, digits and signs, no group
// separator), as a box shows a value: more than 7 digits only where 7 do
// not read back (ReadNumberText) as the same single; the plain form where
// the locale's does not read back at all.
QString LocaleSingleText(float value, QLocale locale);

}  // namespace core
