// Feeds arbitrary first blocks of a download to the content check, under a
// local name whose extension the input's first byte chooses. The check must
// never crash, must accept a PNG under a .jpg name only as such, and must
// give a name of no checked type any bytes.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "terrain/internet/download.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {"t.gif", "t.jpg", "t.JPEG", "t.png", "t.zip", "t.hgt", "t", "", ".jpg", "tjpg"};
  if (size == 0) return 0;
  const QString name = QString::fromLatin1(kNames[data[0] % (sizeof kNames / sizeof kNames[0])]);
  const QByteArray block(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  bool pngAsJpeg = true;
  const bool fits = terrain::FirstBlockFits(name, block, &pngAsJpeg);
  const bool png = block.startsWith("\x89PN");
  if (pngAsJpeg && !(fits && png && name.endsWith(QLatin1String("jpg")))) __builtin_trap();
  if ((name == QLatin1String("t.hgt") || name == QLatin1String("t")) && !fits) __builtin_trap();
  if (name == QLatin1String("t.png") && fits != png) __builtin_trap();
  return 0;
}
