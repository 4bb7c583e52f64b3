// Feeds arbitrary bytes to the path profile reader, then draws and swaps what
// it read: nothing may crash, a stop names a line inside the file (or none),
// and a reading either shows the message or draws.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "pathviewer/profilefile.h"
#include "pathviewer/profilegeometry.h"
#include "radiolink/recordingcanvas.h"
#include "pathviewer/profilepicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  pathviewer::ViewerProfileRecord out;
  const pathviewer::ProfileReadOutcome o = pathviewer::ReadPathProfile(bytes, out);
  if (o.Stopped && (o.Error.Line < 0 || o.Error.Reason.isEmpty())) std::abort();
  if (o.ShowsMessage() == o.Draws()) std::abort();
  if (!o.Draws()) return 0;
  if (!(out.FrequencyGHz > 0) || !(out.KFactor > 0)) std::abort();
  radiolink::testing::RecordingCanvas canvas(600, 300);
  pathviewer::ProfileDrawingRecord drawing;
  pathviewer::ProfileLabels labels;
  pathviewer::DrawPathProfile(canvas, out, pathviewer::ViewOptions(), pathviewer::DefaultViewerColors(), drawing, labels);
  pathviewer::SwapPathEnds(out);
  pathviewer::DrawPathProfile(canvas, out, pathviewer::ViewOptions(), pathviewer::DefaultViewerColors(), drawing, labels);
  return 0;
}
