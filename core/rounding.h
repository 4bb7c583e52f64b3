#pragma once
// Rounding of reals to whole numbers as the program does it everywhere:
// to the nearest whole number, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). std::round rounds halves away from zero and must
// not be used where a real becomes an integer.
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace core {

// Nearest whole number as a double, halves to even.
// The common case adds a comparison's result instead of branching on it: in
// the sampling loops the fraction is random and a branch mispredicts half the
// time.
inline double RoundHalfEvenReal(double x) {
  const double r = std::floor(x);
  const double diff = x - r;
  if (diff == 0.5) return std::fmod(r, 2.0) == 0.0 ? r : r + 1.0;
  return r + static_cast<double>(diff > 0.5);
}

// Nearest whole number, halves to even, saturated to the 32-bit range.
inline int32_t RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  const double r = RoundHalfEvenReal(x);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// Nearest 16-bit value, halves to even, saturated to the 16-bit range.
inline int16_t RoundHalfEven16(double x) {
  const int32_t r = RoundHalfEven(x);
  if (r > INT16_MAX) return INT16_MAX;
  if (r < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(r);
}

// x rounded to the decimals, halves to even (2.25 to 1 decimal -> 2.2); x
// itself when scaling it leaves the finite range.
inline double RoundToDecimals(double x, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = x * scale;
  return std::isfinite(scaled) ? RoundHalfEvenReal(scaled) / scale : x;
}

// The next whole number at or below x, also for negative x.
inline int32_t RoundDown(double x) { return RoundHalfEven(std::floor(x)); }

// a when a < b, else b (b on a tie); a when a > b, else b.
template <typename T>
T MinValue(T a, T b) { return a < b ? a : b; }
template <typename T>
T MaxValue(T a, T b) { return a > b ? a : b; }
template <typename A, typename B>
std::common_type_t<A, B> MinValue(A a, B b) { return a < b ? std::common_type_t<A, B>(a) : std::common_type_t<A, B>(b); }
template <typename A, typename B>
std::common_type_t<A, B> MaxValue(A a, B b) { return a > b ? std::common_type_t<A, B>(a) : std::common_type_t<A, B>(b); }

}  // namespace core
