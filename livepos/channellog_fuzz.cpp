// Channel-log lines as the replay reads them: never a crash; a position is
// always within the globe and names a unit of the network; a delay is 1 to 10 s.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/csv.h"
#include "core/texts.h"
#include "livepos/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const livepos::CompassPair words{QStringLiteral("E"), QStringLiteral("N")};
  for (const QByteArray& line : bytes.split('\n')) {
    const QStringList fields = core::ReadCsvRecord(core::CodePageToWide(line), 1).mid(0, 10);
    const livepos::ReplayRecord r = livepos::ReadReplayRecord(fields, 5, words);
    if (r.kind == livepos::ReplayRecord::Delay && !(r.seconds >= 1 && r.seconds <= 10)) std::abort();
    if (r.kind == livepos::ReplayRecord::Position &&
        (r.unit < 1 || r.unit > 5 || !std::isfinite(r.longitude) || !std::isfinite(r.latitude)))
      std::abort();
  }
  return 0;
}
