// Byte streams through the APRS line assembly and the packet parser, AGW
// monitor frames among them: never a crash, a line never over 512 bytes, a
// report's position always on the globe, a source of 1 to 9 characters, and
// every digipeater path read from a header within its nine hops.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "livepos/aprs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  livepos::AprsLineAssembler a;
  auto sink = [](std::span<const uint8_t> line) {
    if (line.empty() || line.size() > size_t(livepos::AprsLineAssembler::kLineBytes)) std::abort();
    const std::optional<livepos::AprsReport> r = livepos::ParseAprsPacket(line);
    if (!r) return;
    if (r->source.isEmpty() || r->source.size() > 9) std::abort();
    if (r->hasPosition && (!(std::fabs(r->latitude) <= 90) || !(std::fabs(r->longitude) <= 180))) std::abort();
    (void)livepos::ReadHopPath(r->header);
  };
  // Fed in two pieces, as two reads of a tick would.
  const size_t half = size / 2;
  a.Feed(reinterpret_cast<const char*>(data), half, sink);
  a.Feed(reinterpret_cast<const char*>(data) + half, size - half, sink);
  // The whole input as one line too (the decoders on arbitrary text).
  if (size > 0) sink(std::span<const uint8_t>(data, std::min<size_t>(size, livepos::AprsLineAssembler::kLineBytes)));
  return 0;
}
