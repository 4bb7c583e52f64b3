#pragma once
// The network on every map picture window: the redraw (link lines coloured by
// how well each link closes, 3-D poles and name boxes, then the units) and
// the one link the radio link window studies, shown with the windows' six
// line controls. Logic over the windows' OverlayWindow side.
#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "pictures/overlaywindow.h"

namespace radiolink {

// Modes of RedrawNetwork.
enum RedrawMode : int16_t {
  kRedrawAll = 0,     // link status, lines and units
  kRedrawUnits = 1,   // units only; the link status is not computed
  kRedrawLines = 2,   // link lines only
  kRedrawReplay = -1, // as 0, without progress and without ending the job
};

// Long job 20 (stopped by Stop): clears the overlays and draws the network on
// every picture window. The link status is released afterwards; a redraw of
// more than 15 s switches the automatic redraw off.
void RedrawNetwork(int16_t mode);
// The same on the given sink (job 20, its progress, Stop, the status line),
// with the link status made by the given step in place of
// ComputeAllLinks(0), which starts job 20 on the sink and fills
// LinkStatusCube (tests give chosen statuses); false from it ends the redraw.
void RedrawNetworkWith(int16_t mode, core::JobSink& sink, const std::function<bool(core::JobSink&)>& computeLinks);

// Shows the link from unit A to unit B on one window: a line in the colour
// with an arrow head at its middle pointing to B, over a black band with the
// dark-background bit. Hidden when an end lies outside the picture.
void DrawLinkOnPicture(pictures::OverlayWindow& window, int16_t unitA, int16_t unitB, int32_t color);
// The same on every picture window, then the two units' controls to the front.
void DrawLinkOnAllPictures(int16_t unitA, int16_t unitB, int32_t color);
// The displayed link taken off every picture window.
void HideLinkOnAllPictures();

}  // namespace radiolink
