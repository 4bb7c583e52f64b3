// Feeds arbitrary bytes to the delimited-record reader in every mode and with
// several array sizes: it must never crash nor report more fields than the
// array holds, and it must always make progress through the file.
#include <QBuffer>

#include <cstdint>
#include <cstdlib>

#include "core/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (int16_t mode : {1, 2, 5}) {
    for (int fieldCount : {1, 3, 8}) {
      QBuffer buffer;
      buffer.setData(bytes);
      buffer.open(QIODevice::ReadOnly);
      QStringList fields(fieldCount);
      while (!buffer.atEnd()) {
        const qint64 before = buffer.pos();
        const int16_t n = core::ReadCsvRecord(buffer, fields, mode);
        if (n < 0 || n > fieldCount || fields.size() != fieldCount || buffer.pos() <= before) std::abort();
      }
    }
    core::ReadCsvRecord(QString::fromLatin1(bytes), mode);
  }
  return 0;
}
