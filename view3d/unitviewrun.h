#pragma once
// The run of a view from one unit toward another, and of a flight, with no
// window: a request made once (the geometry in the source picture's pixels,
// the frame count and folder), the source picture, the elevation grid, the
// box image the view is drawn into and a job sink. One picture is rendered
// on the calling thread with the library's column progress; a flight's
// frames are rendered, marked and written as numbered BMP files on the
// workers (each frame its own file, so the same bytes for any thread count)
// and shown here in order with the progress and Stop.
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "core/pixelarray.h"
#include "geodesy/transforms.h"
#include "view3d/unitview.h"
#include "zvwdlx32/zvwdlx32.h"

namespace pictures {
class Picture;
}

namespace view3d {

struct UnitViewRequest {
  UnitViewGeometry geometry;  // in the source picture's pixels
  int32_t frames = 0;         // a flight's frame count; 0: one picture
  QString framesFolder;       // where a flight's frames are written
  int threads = 1;            // a flight's rendering threads
};

// The box a view is drawn into: its image (RGB32), shown again on refresh;
// caption (optional) tells the frame being shown.
struct UnitViewTarget {
  QImage* image = nullptr;
  std::function<void()> refresh;
  std::function<void(const QString&)> caption;
};

// The eye at unit A and the target at unit B in the frame's pixels, and the
// azimuth between them; false when either lies outside the frame.
bool PlaceUnitView(const geodesy::PictureFrame& frame, float longitudeA, float latitudeA, float longitudeB,
                   float latitudeB, UnitViewGeometry& g);

// Whether the eye stands apart from the target: more than a centimetre of the
// map between them, measured as the perspective drawing measures it (the
// source picture's pixels laid onto the grid's cells). Two units at one place
// give no direction to look in, and the drawing then draws nothing.
bool EyeApartFromTarget(const UnitViewGeometry& g, int32_t sourceWidth, int32_t sourceHeight, int32_t gridLastX,
                        int32_t gridLastY);

enum class UnitViewOutcome {
  kDrawn,    // the picture, or every frame, shown (and written)
  kStopped,  // Stop, or a frame that could not be written (one message said so)
  kFailed,   // nothing drawn: no renderer, no source colours, no memory
};

// What a frame shows: the pixels (of the image's size) copied into the image
// and, when the ground under the target is seen at or below the centre row,
// the target's mark (two circles round the centre, the mast from the foot row
// up).
void ShowUnitViewFrame(const core::PixelArray& pixels, int32_t footRow, QImage& image);

// Job 9 on the sink, begun here and ended on every path. The box is made
// white, then the view (or each frame of a flight) is drawn into it. A flight
// stopped part way leaves no frame file beyond the last one shown.
UnitViewOutcome RunUnitView(const UnitViewRequest& request, Drawpic3DEntry drawpic3D, const ZvGrid& grid,
                            const pictures::Picture& source, UnitViewTarget& target, core::JobSink& sink);

// "picture file not written: " and the path, as the flight's messages say it.
QString FrameNotWrittenText(const QString& path);

// The flight's frames of the request's box size written as numbered BMP
// files into the folder (flig0001.bmp ...) with no window and no job: each
// rendered, marked and written on a worker, handed to onFrame here in order;
// onFrame answers false to stop. False when a frame could not be written
// (its path in `failedPath`) or it was stopped.
bool WriteFlightFrames(Drawpic3DEntry drawpic3D, const UnitViewGeometry& g, const std::vector<EyePosition>& eyes,
                       const ZvGrid& grid, const ZvPixels& sourceBottomUp, int32_t width, int32_t height,
                       int threads, const QString& folder,
                       const std::function<bool(int32_t index, const QImage& shown)>& onFrame,
                       QString* failedPath = nullptr);

}  // namespace view3d
