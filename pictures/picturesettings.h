#pragma once
// The picture dialogs' remembered choices (the two print ticks, and the
// contour interval that a map picture's properties and the contour overlay
// share), registered in the program's settings table by
// RegisterPictureSettings. Each value is the text as the dialog stored it: a
// dialog reads its keys when it opens and interprets the text as before, so
// the settings file keeps the same bytes.
#include <QString>

namespace pictures {

struct PictureSettingsRecord {
  QString PrintL1, PrintL2, Contour;
};

PictureSettingsRecord& PictureSettings();

void RegisterPictureSettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString PictureSetting(const char* key);
// Stores the text under one of the keys above.
void SavePictureSetting(const char* key, const QString& text);

}  // namespace pictures
