#pragma once
// Views from one unit toward another and flights, on the window side: the
// target box (the link window's profile box, a new picture window or the
// animation window), the frames folder, the job, the marks and the frame
// files; and the options window.
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace view3d {

// The box a view is drawn into. `image` is the box's drawing (RGB32), which
// the caller shows again on `refresh`; `commit` (picture windows only) makes
// the drawing the window's picture; `caption` sets the window's caption.
struct ViewBox {
  QImage* image = nullptr;
  std::function<void()> refresh;
  std::function<void()> commit;
  std::function<void(const QString&)> caption;
};

// Draws the view from unit A toward unit B (units 1-based, net 0: default
// heights) with the angle of view in degrees into the box, or into a new
// picture window when box is null; frames > 0 makes a flight saved frame by
// frame into the frames folder.
void DrawUnitView(ViewBox* box, int16_t net, int16_t unitA, int16_t unitB, float viewAngle, bool stereo,
                  int16_t frames);
// The same into an image refreshed on `refresh` (the radio link window's
// profile image), or into a new picture window when image is null.
void DrawUnitViewInto(QImage* image, std::function<void()> refresh, int16_t net, int16_t unitA, int16_t unitB,
                      float viewAngle, bool stereo, int16_t frames);

// A flight in the animation window: its button and scroll bar are disabled
// while the frames are made.
void DrawUnitViewFromLink(float viewAngle, int16_t unitA, int16_t unitB, int16_t net, bool stereo);

// The options window of the unit views (eye distance, frame rate, speed).
void ShowUnitViewOptions(QWidget* owner);

}  // namespace view3d
