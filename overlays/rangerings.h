#pragma once
// Range rings: distance rings, radials and distance labels around the map
// cursor or around ticked radio units, drawn into a georeferenced picture
// as a drawing job that ends with the keep question.
#include <QString>

#include <cstdint>
#include <vector>

#include "geodesy/transforms.h"
#include "overlays/annotation.h"

namespace pictures {
class OverlayWindow;
}

namespace overlays {

// Option word bits.
enum RingOption : int16_t {
  kRingLabels = 1,
  kRingTransparentLabels = 2,
  kRingRadials = 4,
  kRingLines = 8,
};

struct RingRequest {
  int16_t unit = 2;      // distance unit index (DistanceUnitOf)
  float step = 10;       // ring step in that unit
  int16_t options = kRingLabels | kRingLines;
  int32_t color = 0;     // ring colour around the cursor, 0x00BBGGRR
  float maximum = 0;     // largest radius in the unit; 0 or less: none
};

// One centre and its colours.
struct RingCentre {
  float longitude = 0, latitude = 0;
  int32_t ringColor = 0, labelColor = 0;
};

// The centres that CurrentUnit names: the map cursor (0), that unit (> 0),
// or every unit whose StudyUnitFlags bit 0 is set (< 0). A unit centre is
// ringed in its BackColor, labelled in its ForeColor (its BackColor with
// transparent labels); the cursor in the request's colour with the
// contrast colour for labels.
std::vector<RingCentre> RingCentres(const RingRequest& request);

// The far radius in metres: the distance on a flat projection from the
// centre to the farthest corner of the bounding box, no more than the
// maximum (raised to at least one step) and 20,000 km.
double RingFarRadius(const GeoBox& box, float longitude, float latitude, double stepMetres, double maximumMetres);

// The number of rings a centre needs (0 for a step that is not positive).
double RingCount(double farRadius, double stepMetres);
// Above this the ring counter would overflow: the drawing is refused.
inline constexpr double kMostRings = 32766;

// Dot, radials, rings and labels around one centre, which must lie inside
// the picture, pumping events through the sink; false when the job was
// stopped.
bool DrawRingsAround(pictures::OverlayWindow& window, const geodesy::PictureFrame& frame, const RingCentre& centre,
                     const RingRequest& request, core::JobSink& sink);

// The drawing tool as a job of the sink: nothing but End on a window that is
// not a georeferenced picture; a message and nothing drawn when a centre
// needs more than kMostRings rings or the step is not a number or 0;
// otherwise the overlays are cleared, job 1 runs over every centre inside
// the picture and, unless stopped, the keep question follows. End on every
// path; messages through the sink.
void DrawRangeRings(pictures::OverlayWindow* window, const RingRequest& request, core::JobSink& sink);

// The message that refuses a ring step of 0 or one that is not a number,
// naming the range step box.
QString InvalidRingStepMessage();

// The dialog's draw button over the centre list: ticked rows set
// StudyUnitFlags bit 0, the others have it cleared; CurrentUnit becomes the
// one ticked unit, -1 for several, and is left alone for none; the cursor
// centre makes it 0.
void ApplyRingCentreTicks(const std::vector<bool>& ticked, bool cursorCentre);

}  // namespace overlays
