// LRnew allocates nothing: the global allocation functions of this test
// program count while a model call runs (the library's allocations would come
// here too, as the program's operator new replaces the default one).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "zvwdlx32/model.h"
#include "zvwdlx32/model_cases.h"

// The model record is packed: its members are compared as values (+r.PathLoss),
// since the test macros bind references and a packed double may be misaligned.

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(ModelAllocation, NoAllocationInsideTheModel) {
  std::vector<double> profile(kProfileArraySize, 0.0), out(kProfileArraySize, 0.0);
  profile[1] = 2000;
  profile[2] = 100;
  for (int i = 0; i <= 2000; ++i) profile[i + 3] = 500 + 200 * std::sin(i / 37.0) + (i == 900 ? 400 : 0);
  std::vector<double> heights(16, 10.0), densities(16, 1.0);
  std::vector<uint8_t> classes(kProfileArraySize, 13);
  ModelRecord r = zvitmcases::TypicalRecord();
  r.FrequencyMHz = 900;
  counting = true;
  for (int32_t mode : {0, 2000}) {
    r.PointLossMode = mode;
    LRnew(profile.data(), out.data(), heights.data(), densities.data(), classes.data(), &r);
  }
  r.FrequencyMHz = -1;  // the failure path too
  LRnew(profile.data(), out.data(), heights.data(), densities.data(), classes.data(), &r);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(+r.PathLoss, kModelFailureLossDb);
}
