// Feeds arbitrary bytes to the three unit list readers (text, labels and the
// KML scanner): each must read or stop, never crash or loop, and every entry
// it gives has a 20-character name.
#include <QBuffer>

#include <cstdint>
#include <cstdlib>

#include "editors/labelsfile.h"
#include "editors/unitkml.h"
#include "editors/unittextfile.h"

namespace {
void Check(const editors::LoadedUnitList& list) {
  if (list.Count < 0 || size_t(list.Count) != list.Entries.size()) std::abort();
  for (const editors::LoadedUnit& e : list.Entries)
    if (e.Unit.Name.size() != 20) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Check(editors::ScanUnitKml(bytes));
  for (bool labels : {false, true}) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Check(labels ? editors::ReadLabels(buffer) : editors::ReadUnitText(buffer));
  }
  return 0;
}
