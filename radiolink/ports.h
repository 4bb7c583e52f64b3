#pragma once
// What the link computations ask of the subsystems above them. The program's
// composition root binds them (core/port.h).
#include <QString>

#include <functional>

#include <cstdint>

#include "core/port.h"
#include "pictures/picture.h"

class QImage;

namespace radiolink {

struct Ports {
  // The net's urban or forest share of the path in percent (network model); 0 unbound.
  core::Port<double(int16_t net)> NetExtraLossPercent{"radiolink.NetExtraLossPercent"};
  // Picture windows: a new picture window (type 4) showing the image, named
  // and captioned name, with the source text and the two link ends as its
  // first two corners (the link window's big window).
  core::Port<void(const QImage& image, const QString& name, const QString& source, float lon1, float lat1, float lon2,
                  float lat2)>
      ShowLinkPicture{"radiolink.ShowLinkPicture"};
  // 3-D views: the view from unit A toward unit B into the link window's
  // profile image (null: into a new picture window), refreshing the box on
  // `refresh`; frames above 0 makes a flight. False when nothing could be
  // drawn (the two units at one place, a unit off the map, no map picture).
  core::Port<bool(QImage* image, std::function<void()> refresh, int16_t net, int16_t unitA, int16_t unitB,
                  float viewAngle, bool stereo, int16_t frames)>
      DrawUnitView{"radiolink.DrawUnitView"};
  // 3-D views: a flight drawn in the animation window.
  core::Port<void(float viewAngle, int16_t unitA, int16_t unitB, int16_t net, bool stereo)> DrawUnitViewFromLink{
      "radiolink.DrawUnitViewFromLink"};
  // 3-D views: the animation window closed, the options window. (The frame
  // player is the shell's command mnuViewFlight.)
  core::Port<void()> CloseAnimationWindow{"radiolink.CloseAnimationWindow"};
  core::Port<void()> ShowViewOptions{"radiolink.ShowViewOptions"};
  // Main window: takes the tick off View > redraw network (a slow redraw).
  core::Port<void()> UncheckAutoRedraw{"radiolink.UncheckAutoRedraw"};
  // Radio link window: while shown, its link computed and drawn again (its
  // View > properties). A redraw of the network leaves the last pair of its
  // pass as the program's profile, model record and budget values, which
  // the window's read-out, charts and export read as its own link.
  core::Port<void()> RefreshLinkWindow{"radiolink.RefreshLinkWindow"};
};

Ports& RadiolinkPorts();

}  // namespace radiolink
