// Feeds arbitrary bytes to the label file reader and draws what it reads:
// it must never crash, and a refusal must say why.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "overlays/labelfile.h"
#include "overlays/testpicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  std::vector<editors::LabelRecord> records;
  QString error;
  if (!editors::DecodeLabelFile(bytes, QStringLiteral("fuzz.dat"), size % 2 == 0, records, &error)) {
    if (error.isEmpty()) std::abort();
    return 0;
  }
  overlays::testing::AnnotationStandIn picture(200, 100, 50, 36, 52, 35);
  overlays::DrawLabelRecords(picture, records, overlays::LabelStyle{});
  return 0;
}
