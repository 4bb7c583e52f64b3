// Feeds arbitrary text to the pasted-position reader: it must return, and a
// position it gives lies on the globe.
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "editors/unitclipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const QLocale& l : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    const editors::UnitPaste p = editors::ReadUnitPaste(text, l);
    if (p.HasPosition && !(std::fabs(p.Latitude) <= 90 && std::fabs(p.Longitude) <= 180)) std::abort();
    if (p.Form == editors::PasteForm::None && (p.HasPosition || p.HasElevation || p.HasName)) std::abort();
  }
  return 0;
}
