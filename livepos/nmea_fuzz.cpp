// Byte streams through the sentence assembly and the parser, checksum on and
// off: never a crash, never more than 80 stored characters, a parsed
// position always within the globe.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "livepos/nmea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool useGga : {false, true}) {
    livepos::NmeaAssembler a;
    // Fed in two pieces, as two reads of a tick would.
    const size_t half = size / 2;
    auto sink = [&](std::string_view s, bool checksumMatches) {
      if (s.size() > size_t(livepos::NmeaAssembler::kMaxStored) || s.empty() || s[0] != '$') std::abort();
      for (bool verify : {false, true}) {
        if (verify && !checksumMatches) continue;
        const livepos::NmeaFix f =
            livepos::ParseNmeaSentence(QString::fromLatin1(s.data(), qsizetype(s.size())), useGga, QStringLiteral("d"));
        if (f.accepted && (!(std::fabs(f.latitude) <= 90) || !(std::fabs(f.longitude) <= 180))) std::abort();
      }
    };
    a.Feed(reinterpret_cast<const char*>(data), half, sink);
    a.Feed(reinterpret_cast<const char*>(data) + half, size - half, sink);
  }
  return 0;
}
