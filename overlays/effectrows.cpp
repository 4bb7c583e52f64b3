/*
 * Picks plain or wide row loops at each request; the define must precede the include, or the plain
 * bodies are missing.
 */
#define ZV_EFFECT_ROWS_BODY
#include "overlays/effectrows.h"

#include <atomic>

#include "core/system.h"

namespace overlays::effectrows {
namespace {

std::atomic<bool> wideRows{true};

void PlainGreyRow(uint32_t* pixels, int32_t count) { GreyRowBody(pixels, count); }

void PlainBandRow(const int16_t* cells, uint32_t* pixels, int32_t count, float lowest, float highest, uint32_t k,
                  bool uniform) {
  BandRowBody(cells, pixels, count, lowest, highest, k, uniform);
}

// The switch can only refuse the wide loops, never force them on a processor lacking them.
bool Wide() { return wideRows && ProcessorHasWideRows(); }

}  // namespace

bool ProcessorHasWideRows() { return core::ProcessorHasAvx2(); }
// Function pointers already handed out keep their form.
void UseWideRows(bool use) { wideRows = use; }

GreyRowFunction GreyRow() { return Wide() ? &WideGreyRow : &PlainGreyRow; }
BandRowFunction BandRow() { return Wide() ? &WideBandRow : &PlainBandRow; }

}  // namespace overlays::effectrows
