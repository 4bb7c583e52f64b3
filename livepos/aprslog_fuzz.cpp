// Lines of an APRS log through the replay's reading: TAB-separated fields
// read as the replay reads them; never a crash, a record only from more than
// 3 fields, an icon within -1..255.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "core/csv.h"
#include "core/texts.h"
#include "livepos/aprsstations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QByteArray& line : bytes.split('\n')) {
    QStringList fields = core::ReadCsvRecord(core::CodePageToWide(line), 1);
    if (fields.size() > 8) fields = fields.mid(0, 8);
    const std::optional<livepos::AprsLogRecord> r = livepos::ReadAprsLogRecord(fields);
    if (r && (fields.size() <= 3 || r->icon < -1 || r->icon > 255)) std::abort();
  }
  return 0;
}
