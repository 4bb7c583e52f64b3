// Feeds arbitrary bytes to the objects file reader and paints the records:
// it must never crash, and reading stops only at the end, an empty line or
// an error it names.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "core/jobsink.h"
#include "overlays/objectsfile.h"
#include "overlays/testpicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const overlays::ObjectsFileContents c = overlays::ReadObjectsFile(bytes, QStringLiteral("fuzz.txt"));
  if (!c.error.isEmpty() && !c.error.startsWith(QString::fromUtf8("fuzz.txt: سطر "))) std::abort();
  overlays::testing::AnnotationStandIn picture(200, 100, 50, 36, 52, 35);
  core::QuietJobSink sink;
  overlays::PaintObjects(picture, c.records, sink);
  return 0;
}
