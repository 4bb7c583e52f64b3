// A call into the model clears the upper halves of the vector registers that
// the caller left in use (on processors that slow every SSE instruction down
// while they are, the model's exp and log ran about four times slower).
#include "zvwdlx32/vectorstate.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "zvwdlx32/model.h"

namespace {

#if defined(__x86_64__)
// Whether the processor tells which register states are in use (XGETBV with
// ECX = 1), and whether AVX's upper halves are then among them.
bool CanReadStatesInUse() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xD, 1, &a, &b, &c, &d)) return false;
  return (a & 4u) != 0;
}

inline bool UpperHalvesInUse() {
  unsigned low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (low & 4u) != 0;
}

TEST(VectorState, AModelCallLeavesTheUpperHalvesClear) {
  if (!CanReadStatesInUse()) GTEST_SKIP() << "this processor does not tell which register states are in use";
  ModelRecord record{};
  __asm__ volatile("vpcmpeqd %%ymm8, %%ymm8, %%ymm8" ::: "xmm8");  // what a caller's vector loop leaves
  const bool before = UpperHalvesInUse();
  LRnew(nullptr, nullptr, nullptr, nullptr, nullptr, &record);
  const bool after = UpperHalvesInUse();
  if (!before) GTEST_SKIP() << "this processor does not keep the upper halves marked in use";
  EXPECT_FALSE(after);
}
#endif

}  // namespace
