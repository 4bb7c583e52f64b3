// Feeds arbitrary bytes to the antenna pattern reader: at most 720 bounded
// lines are read, every value ends within -100..100.
#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "network/antenna.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  network::AntennaPattern p;
  network::ReadAntennaPattern(b, p);
  for (float v : p.Horizontal)
    if (!(v >= -100 && v <= 100)) std::abort();
  for (float v : p.Vertical)
    if (!(v >= -100 && v <= 100)) std::abort();
  return 0;
}
