#pragma once
// The current picture window (the one the running job draws on) and the
// active one, as the logic above the pictures uses them: its network-drawing
// side, its pixels, showing a changed region, its caption, map mode and
// signal layer, the keep question and a new map picture. The composition root
// binds the higher subsystems' ports to these, so no window member leaves the
// picture windows' code.
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

#include "geodesy/transforms.h"
#include "pictures/overlaywindow.h"
#include "pictures/surface.h"

namespace pictures {

class Picture;

// The current picture window's network-drawing side; null without one.
OverlayWindow* CurrentPictureOverlay();

// Redraws the map into the current picture (DrawMapPicture); true when drawn
// to its end.
bool RedrawCurrentPicture();

// The keep question over what was drawn on the current picture.
enum KeepOutcome : int16_t {
  kKeepNotKept = 0,       // left as temporary data or thrown away
  kKeepInPicture = 1,     // committed to the picture drawn on
  kKeepInNewWindow = 2,   // moved into a new picture window, now the current picture
};
KeepOutcome AskKeepCurrentPicture(const QString& what);

// A new picture window showing a generated view (type 4: a link's picture)
// of the image, named `name`, with the corners 1 and 2 given; changed, not
// yet saved.
void ShowGeneratedPicture(const QImage& image, const QString& name, const QString& source, float lon1, float lat1,
                          float lon2, float lat2);

// A new untitled picture window (type 2) with the frame's type, corners and
// size on a white committed image, the description when it is not null,
// laid out; its picture, null when no window could be opened.
Picture* NewWhitePicture(const geodesy::PictureFrame& frame, const QString& description);

// A new map picture of the program's set with the current map drawn into it
// (it becomes the current picture) in the window the set opens for it; true
// when the drawing ran to its end.
bool DrawNewMapPicture();

// The picture a picture window shows; null for any other widget.
class Picture;
Picture* PictureOfWindow(QWidget* window);

}  // namespace pictures
