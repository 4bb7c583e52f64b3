#pragma once
// The unit conversions of the conversion tool: one number between a foreign
// unit (left) and the program's own unit (right): right = left x factor.
#include <QString>

#include <cstdint>

namespace geodesy {

enum ConversionKindValue : int16_t {
  kConversionAll = -1,  // every kind selectable, starting with distance
  kConversionDistance = 0,  // mile -> kilometre
  kConversionHeight = 1,    // foot -> metre
  kConversionAngle = 2,     // mil -> degree
  kConversionAttenuation = 3,  // dB/foot -> dB/m
};

// Factor of a kind (0 to 3): 1.6093 (not 1.609344), 0.3048, 0.05625, 3.28084.
double ConversionFactor(int16_t kind);

// The next kind of the units button: 0 -> 1 -> 2 -> 3 -> 0 (the two low bits).
int16_t NextConversionKind(int16_t kind);

// A number as the conversion boxes show it: plain decimal, up to 15
// significant digits, no exponent, in the user's number form (digits, decimal
// separator and minus sign; core::UserFormOfPlainNumber).
QString PlainNumberText(double value);

}  // namespace geodesy
