// Feeds arbitrary bytes to the colour scale file reader: it either reads
// every value of a complete file or refuses it with a message.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "pictures/colorscales.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  pictures::ColorFileContents contents;
  QString error;
  if (pictures::ParseColorFile(bytes, QStringLiteral("fuzz.dat"), &contents, &error)) {
    // What was read writes back to a file that reads the same.
    pictures::ColorFileContents again;
    if (!pictures::ParseColorFile(pictures::EncodeColorFile(contents, 1), QStringLiteral("again.dat"), &again, &error))
      __builtin_trap();
    if (again.thresholds != contents.thresholds || again.mode != contents.mode) __builtin_trap();
  } else if (error.isEmpty()) {
    __builtin_trap();
  }
  return 0;
}
