#pragma once
// The map picture: the current terrain model drawn as a shaded map into a
// picture window of type 1 whose image has one pixel per grid cell and whose
// corners are the map corners.
#include <QString>

class QWidget;

namespace pictures {

// Draws into `window` when it is a picture window and NewPictureMode is
// clear, otherwise into a new untitled picture window. Runs as job kind 1;
// true when the job was neither stopped nor failed. NewPictureMode is clear
// when it returns.
bool DrawMapPicture(QWidget* window);

// The extraction's map picture (step 16 of the extraction): the open window
// whose caption names the picture file is reused and redrawn, else a new
// window of that name is drawn and centred.
void DrawExtractedMapPicture(const QString& pictureFile);

}  // namespace pictures
