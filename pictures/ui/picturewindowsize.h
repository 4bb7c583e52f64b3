#pragma once
// Picture windows sized to their picture: a new window for an image of a
// given size, a window laid out again around a new image size, each as
// large as the main window's area for child windows allows; and the drawing
// area of the window showing a picture, for marks drawn over it.
#include <QString>

#include <cstdint>

class QWidget;

namespace pictures {

class Picture;
struct PictureRecord;

// A new picture window of the type whose image is width x height pixels,
// with the caption (none when empty), laid out; its picture in the set, or
// null when no window could be opened.
Picture* OpenPictureOfSize(int16_t pictype, int32_t width, int32_t height, const QString& caption);
// The picture's window shows its image at width x height, laid out again as
// while no job runs (the job's state is left as it was); nothing for a
// picture without a window.
void ShowPictureAtSize(Picture& picture, int32_t width, int32_t height);
// The drawing area of the window showing the picture; null when none does.
QWidget* PictureBoxOf(const PictureRecord& picture);

}  // namespace pictures
