// Feeds arbitrary bytes to the object editor's loading of track and label
// files (the first byte chooses): it must never crash, a refusal must say
// why, and a loaded track saves with the true count.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "overlays/objecteditor.h"
#include "route/trackfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  QString error;
  if (data[0] % 2 == 0) {
    QStringList lines;
    if (!overlays::LabelEditorLines(bytes, QStringLiteral("fuzz.dat"), lines, &error) && error.isEmpty()) std::abort();
    return 0;
  }
  route::TrackFileContents c;
  if (!route::DecodeTrackFile(bytes, QStringLiteral("fuzz.plt"), &c, &error)) {
    if (error.isEmpty()) std::abort();
    return 0;
  }
  overlays::ObjectEditor editor;
  editor.lines = c.editorLines;
  route::TrackFileContents again;
  if (editor.lines.size() >= 6 &&
      route::DecodeTrackFile(editor.Encoded(), QStringLiteral("again.plt"), &again, &error) &&
      again.declaredCount != editor.lines.size() - 6)
    std::abort();
  return 0;
}
