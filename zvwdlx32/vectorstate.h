#pragma once
// The upper halves of the 256-bit vector registers. Code that ran before a
// call into this library (a caller's vector loops, another library's) may
// leave them in use. Some processors then make every SSE instruction wait on
// them: the math library's exp and log, which the model calls for every
// point of every profile, ran about four times slower on such a host.
// VZEROUPPER clears that state; the lower halves, all this library's code
// uses, keep their values. The instruction exists only where AVX does.

namespace zvitm {

inline void ClearUpperVectorHalves() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace zvitm
