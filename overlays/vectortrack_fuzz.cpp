// Feeds arbitrary bytes to the vector overlay's track reading, as lines and
// as areas: it must never crash nor paint outside the band around the picture.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "core/jobsink.h"
#include "overlays/testpicture.h"
#include "overlays/vectorobjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  core::QuietJobSink sink;
  for (bool areas : {false, true}) {
    overlays::testing::AnnotationStandIn picture(200, 100, 50, 36, 52, 35);
    overlays::DrawTrackObject(picture, bytes, areas, false, !areas, sink);
    for (const auto& stroke : picture.strokes)
      for (const auto& [x, y] : stroke.points)
        if (x < -100 || x > 299 || y < -100 || y > 199) std::abort();
  }
  return 0;
}
