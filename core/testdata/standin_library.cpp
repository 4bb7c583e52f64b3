// A stand-in for the maker's library that answers another version than the
// programs expect, so the start-up check can be seen to refuse it. Tests only.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t callback(intptr_t arg) {
  return arg == 0 ? 36 : 1;
}
