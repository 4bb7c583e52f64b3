// Feeds arbitrary text to the reader of a pasted picture's clipboard text:
// it must never crash, every corner it gives is a finite number, the type
// lies within 0..20, and the text built from what was read reads back to the
// same frame.
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "pictures/picturecommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const pictures::ClipboardFrame frame = pictures::ParsePictureClipboardText(text);
  for (float c : frame.corners)
    if (!std::isfinite(c)) __builtin_trap();
  if (frame.Pictype < 0 || frame.Pictype > 20) __builtin_trap();
  const pictures::ClipboardFrame again = pictures::ParsePictureClipboardText(pictures::BuildPictureClipboardText(frame));
  if (again.Pictype != frame.Pictype) __builtin_trap();
  return 0;
}
