#pragma once
// The geographic cursor in the picture windows: the cross in every picture
// (a 3-D picture gets only the vertical line, a stereo picture none), the
// signal under the cursor in the status label, scrolling every picture to
// the cursor, switching between picture windows by key, and the square of
// the active picture under the cursor that the elevation grid window
// magnifies.
#include <QImage>
#include <QString>

#include <cstdint>

#include "geodesy/transforms.h"

namespace pictures {

class frmPic;

// The geographic frame of a picture window now.
geodesy::PictureFrame FrameOf(const frmPic& window);

// The main window's active child when it is a picture window, else null.
frmPic* ActivePictureWindow();

// What a move of the cursor does in the picture windows (the main window's
// cursor listener): the crosses, the " S=" read-out of the active picture,
// and with scroll every picture scrolled to the cursor.
void ShowCursorInPictures(float longitude, float latitude, bool scroll);

// The pixel a picture window's arrow keys step from: its cursor cross, or,
// in a window whose cross no cursor move has placed (made since the cursor
// last moved), the program's cursor when it lies in the picture.
void ArrowKeyStart(const frmPic& window, float& x, float& y);

// Scrolls the window so that the point is centred as far as its scroll bars
// allow; with mark, draws a small white-in-black circle at the point on the
// drawing surface (not committed).
void ScrollPictureToPoint(frmPic* window, float latitude, float longitude, bool mark);
// Every picture window scrolled to the cursor, then the text in the message
// line when it is not empty.
void ScrollAllPicturesToCursor(const QString& text);

// The window switching keys (virtual-key code, shift code): brings the
// chosen picture window forward. The position last switched to is kept.
void SwitchPictureByKey(int16_t key, int16_t shift);
int32_t& LastSwitchedPicture();

// The 50 x 50 pixels of the active picture centred on the point, or a null
// image when no picture window is active or the point lies outside it.
QImage PictureAroundCursor(float longitude, float latitude);

}  // namespace pictures
