// Feeds arbitrary bytes to the job file reader: it must never crash, must
// make progress on every call (through the input, or through its own copy of
// a UTF-16 input or of one whose line ends are lone CRs), must keep every record within 25 fields, and must hand out
// a record only with at least 15 fields and finite numbers.
#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/texts.h"
#include "route/batchjobfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QBuffer buffer;
  buffer.setData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  buffer.open(QIODevice::ReadOnly);
  route::BatchJobReader reader;
  reader.Attach(&buffer);
  // A UTF-16 input is read whole when attached and then from the reader's
  // own UTF-8 copy (at most 1.5 times as long, its mark added), and so is an
  // input with CRs and no LF, with its CRs as LFs: their progress is counted
  // in calls, each of which takes at least one byte of that copy.
  const QByteArray& input = buffer.data();
  const bool readWhole = core::HasUtf16Mark(input) || (input.contains('\r') && !input.contains('\n'));
  size_t calls = 0;
  for (;;) {
    const qint64 before = buffer.pos();
    const route::BatchRead r = reader.Next();
    if (r.record.fieldCount < 0 || r.record.fieldCount > route::kBatchFieldCount) std::abort();
    if (r.status == route::BatchReadStatus::kRecord) {
      if (r.record.fieldCount < route::kBatchMinimumFields) std::abort();
      if (!std::isfinite(r.record.RadiusKm) || !std::isfinite(r.record.Latitude)) std::abort();
    }
    if (r.status == route::BatchReadStatus::kEndOfBatch && buffer.atEnd()) break;
    if (readWhole ? ++calls > 2 * size + 8 : buffer.pos() <= before) std::abort();
  }
  return 0;
}
