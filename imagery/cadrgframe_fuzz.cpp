// Feeds arbitrary bytes as a CADRG frame file to the frame decoder over a
// box covering the whole world: it reads what the checks let through,
// never crashes, and a decoded frame is always 1536 x 1536.
#include <QByteArray>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

#include "imagery/cadrg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QTemporaryFile file;
  if (!file.open() || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size) || !file.flush())
    return 0;
  core::PixelArray frame;
  const bool decoded =
      imagery::DecodeCadrgFrame(file.fileName(), -90, -180, 90, 180, frame, [] { return true; });
  if (decoded && (frame.width() != imagery::kCadrgFrameSide || frame.height() != imagery::kCadrgFrameSide))
    __builtin_trap();
  if (!decoded && !frame.empty()) __builtin_trap();
  return 0;
}
