// Feeds arbitrary bytes to the track file decoder: it must never crash, a
// refusal must say why, and what it reads must save with the true count.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "route/trackfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  route::TrackFileContents c;
  QString error;
  if (!route::DecodeTrackFile(bytes, QStringLiteral("fuzz.plt"), &c, &error)) {
    if (error.isEmpty()) std::abort();
    return 0;
  }
  // Saved as the editor saves it, the count line tells the point lines.
  route::TrackFileContents again;
  if (c.editorLines.size() >= 6 &&
      route::DecodeTrackFile(route::EncodeTrackObject(c.editorLines), QStringLiteral("again.plt"), &again, &error) &&
      again.declaredCount != c.editorLines.size() - 6)
    std::abort();
  return 0;
}
