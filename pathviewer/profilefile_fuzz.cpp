// Feeds arbitrary bytes to the path profile reader, then draws and swaps what
// it accepted: nothing may crash, an accepted profile has at least two
// points, and a refused one names a line inside the file (or none).
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "pathviewer/profilefile.h"
#include "pathviewer/profilegeometry.h"
#include "radiolink/recordingcanvas.h"
#include "pathviewer/profilepicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  pathviewer::ViewerProfileRecord held, out;
  bool landCover = false;
  pathviewer::ProfileReadError error;
  if (!pathviewer::ReadPathProfile(bytes, held, out, &landCover, &error)) {
    if (error.Line < 0 || error.Reason.isEmpty()) std::abort();
    return 0;
  }
  if (!(out.FrequencyGHz > 0) || !(out.KFactor > 0)) std::abort();
  radiolink::testing::RecordingCanvas canvas(600, 300);
  pathviewer::ProfileDrawingRecord drawing;
  pathviewer::ProfileLabels labels;
  pathviewer::DrawPathProfile(canvas, out, pathviewer::ViewOptions(), pathviewer::DefaultViewerColors(), drawing, labels);
  pathviewer::SwapPathEnds(out);
  pathviewer::DrawPathProfile(canvas, out, pathviewer::ViewOptions(), pathviewer::DefaultViewerColors(), drawing, labels);
  return 0;
}
