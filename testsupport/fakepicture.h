#pragma once
// For tests of code that lists or saves the open pictures: a picture of no
// set with a file name and a new flag; the world map one carries the world
// map's caption (the test names the world map).
#include <QString>

#include "core/texts.h"
#include "pictures/pictureset.h"

namespace testsupport {

class FakePicture : public pictures::Picture {
 public:
  FakePicture(const QString& file, bool isNew, bool worldMap = false) {
    filename = file;
    PicIsNew = isNew;
    if (worldMap) caption = core::TextState().WorldMapName;
  }
};

}  // namespace testsupport
