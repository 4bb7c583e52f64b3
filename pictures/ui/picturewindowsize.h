#pragma once
// Picture windows following their picture: a window shows its picture's
// image at the image's size (the window as large as the main window's area
// for child windows allows) and its caption; and the drawing area of the
// window showing a picture, for marks drawn over it.
#include <QString>

#include <cstdint>

class QWidget;

namespace pictures {

class frmPic;
struct PictureRecord;

// The window catches up with its picture after a change the set told of:
// an image of another size than the box shows is shown at its size, the
// window sized to it and laid out again; a hidden box with an image to show
// is shown; a caption set on the picture becomes the window's. Nothing for
// a picture without an image.
void FollowPicture(frmPic& window);
// A new picture's window sized to show its whole drawing surface, as far as
// the window area allows, as a picture opened from a file is: a picture made
// to be merged into (a turned, rectified or corrected copy) has its surface
// at its size before any image reaches it, and its window kept the small
// size it opened at.
void FitWindowToDrawing(frmPic& window);
// The drawing area of the window showing the picture; null when none does.
QWidget* PictureBoxOf(const PictureRecord& picture);

}  // namespace pictures
