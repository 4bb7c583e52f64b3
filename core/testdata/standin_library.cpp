// A stand-in for the maker's library that answers another version than the
// programs expect (36, or the version it is built with), so the start-up
// check can be seen to refuse it. Tests only.
#include <cstdint>

#ifndef ZV_STANDIN_VERSION
#define ZV_STANDIN_VERSION 36
#endif

extern "C" __attribute__((visibility("default"))) int32_t callback(intptr_t arg) {
  return arg == 0 ? ZV_STANDIN_VERSION : 1;
}
