#pragma once
// Views from one unit toward another and flights, on the window side: the
// box they are drawn into (the link window's profile box, the animation
// window, or a share of the screen for a new picture) and the program's job
// control around the run of view3d/unitviewdraw.h; and the options window.
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace view3d {

// Draws the view from unit A toward unit B (units 1-based, net 0: default
// heights) with the angle of view in degrees into an image refreshed on
// `refresh` (the radio link window's profile image), or into a new picture
// of the program's set (95 % of the screen's width, 75 % of its height) when
// image is null; frames > 0 makes a flight saved frame by frame into the
// frames folder. The job runs on the program's job control. False when
// nothing was drawn (the units at one place, a unit off the map picture, no
// map picture); true also for a view stopped part way.
bool DrawUnitViewInto(QImage* image, std::function<void()> refresh, int16_t net, int16_t unitA, int16_t unitB,
                      float viewAngle, bool stereo, int16_t frames);

// A flight in the animation window: its button and scroll bar are disabled
// while the frames are made.
void DrawUnitViewFromLink(float viewAngle, int16_t unitA, int16_t unitB, int16_t net, bool stereo);

// The options window of the unit views (eye distance, frame rate, speed).
void ShowUnitViewOptions(QWidget* owner);

}  // namespace view3d
