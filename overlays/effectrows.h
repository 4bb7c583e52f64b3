#pragma once
// The row loops of the grey scale and the elevation band, included by two
// files: effectrows.cpp compiles them for any processor, effectrows_wide.cpp
// once more with the wider vector instructions that most current x86-64
// processors have, chosen at run time where the processor has them. Each
// pixel goes through the same integer and single-precision operations in
// both, so the two give the same bytes. The loop bodies live in an unnamed
// namespace so the two compilations never mix.
#include <cstdint>

namespace overlays::effectrows {

// Greys count pixels: blue, green and red become (b + g + r + 1) / 3; the
// fourth byte stays.
using GreyRowFunction = void (*)(uint32_t* pixels, int32_t count);
// The band over count pixels and their cells: where lowest <= cell <=
// highest (in single precision) the pixel becomes the colour pixel k
// (uniform) or is ANDed with it; the fourth byte stays.
using BandRowFunction = void (*)(const int16_t* cells, uint32_t* pixels, int32_t count, float lowest, float highest,
                                 uint32_t k, bool uniform);

// The loops the effects use: the wide ones where the processor has them
// (unless UseWideRows(false)), else the plain ones.
GreyRowFunction GreyRow();
BandRowFunction BandRow();

// Whether the processor runs the wide loops, and the choice (tests compare
// the two forms; the default is wide where possible).
bool ProcessorHasWideRows();
void UseWideRows(bool use);

// The wide loops (effectrows_wide.cpp); only called where the processor has them.
void WideGreyRow(uint32_t* pixels, int32_t count);
void WideBandRow(const int16_t* cells, uint32_t* pixels, int32_t count, float lowest, float highest, uint32_t k,
                 bool uniform);

}  // namespace overlays::effectrows

#ifdef ZV_EFFECT_ROWS_BODY
namespace overlays::effectrows {
namespace {

// Without branches, so the compiler takes several pixels at a time.
inline __attribute__((always_inline)) void GreyRowBody(uint32_t* pixels, int32_t count) {
  for (int32_t c = 0; c < count; ++c) {
    const uint32_t p = pixels[c];
    const uint32_t g = ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) + 1) / 3;
    pixels[c] = (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
  }
}

inline __attribute__((always_inline)) void BandRowBody(const int16_t* cells, uint32_t* pixels, int32_t count,
                                                       float lowest, float highest, uint32_t k, bool uniform) {
  // Uniform: the colour over the fourth byte; otherwise an AND that keeps it.
  const uint32_t keep = uniform ? 0xFF000000u : 0xFFFFFFFFu;
  const uint32_t add = uniform ? k : 0u;
  const uint32_t mask = uniform ? 0xFFFFFFFFu : (k | 0xFF000000u);
  for (int32_t c = 0; c < count; ++c) {
    const float e = float(cells[c]);
    const uint32_t p = pixels[c];
    const uint32_t painted = ((p & keep) | add) & mask;
    pixels[c] = (lowest <= e && e <= highest) ? painted : p;
  }
}

}  // namespace
}  // namespace overlays::effectrows
#endif
