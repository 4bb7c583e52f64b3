// Feeds arbitrary bytes to the signal layer reader: a layer is taken whole
// or refused, never half read, and never larger than the file can hold.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "pictures/sigfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  pictures::SignalLayerHeader header;
  pictures::SignalGrid grid;
  QString error;
  if (pictures::DecodeSigFile(bytes, QStringLiteral("fuzz.sig"), &header, &grid, &error)) {
    if (grid.Columns() != header.w + 1 || grid.Rows() != header.h + 1) __builtin_trap();
    if (bytes.size() != 30 + 2 * qsizetype(grid.Values().size())) __builtin_trap();
    if (pictures::EncodeSigFile(header, grid) != bytes) __builtin_trap();
    (void)pictures::SignalText(header, grid, 0, 0, QStringLiteral("uV"), nullptr);
  } else if (error.isEmpty()) {
    __builtin_trap();
  }
  return 0;
}
