// The profile sampling loop in plain form, and the choice of form.
#define ZV_PROFILE_ROWS_BODY
#include "terrain/profilerows.h"

namespace terrain::profilerows {

namespace {
bool wideSampler = true;
}  // namespace

SampleFunction PlainSampler() { return &SampleRange; }

bool ProcessorHasWideSampler() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

void UseWideSampler(bool use) { wideSampler = use; }

SampleFunction PickSampler() { return wideSampler && ProcessorHasWideSampler() ? WideSampler() : PlainSampler(); }

}  // namespace terrain::profilerows
