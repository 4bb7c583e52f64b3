// Replays web replies through the reading of the published version: any
// bytes give a version or none, never a crash.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "updatecheck/updatecheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool malformed = false;
  const QVersionNumber v =
      updatecheck::ReadPublishedVersion(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &malformed);
  // A version read has three numbers; a malformed one gives none.
  if (!v.isNull() && (v.segmentCount() != 3 || malformed)) __builtin_trap();
  return 0;
}
