#pragma once
// A picture of the set as the custom georeference window edits it: its
// frame, source and file name, and the saving of its description file. It
// holds the picture while the window is open; a picture closed meanwhile
// reads as none and takes no change.
#include <QString>

#include <cstdint>
#include <memory>

#include "geodesy/transforms.h"

namespace pictures {

class Picture;
class PictureSet;

// What the custom georeference window (ui/frmCustom.h) needs of the picture
// it works on: its frame (type, corners, size in pixels), its source text,
// its file name and the saving of its description file. Tests fake it.
class PictureGeoreference {
 public:
  virtual ~PictureGeoreference() = default;
  // The frame as it is now: type, corners and the picture's size in pixels.
  virtual geodesy::PictureFrame Frame() const = 0;
  // Sets the type and the corners (the size is the picture's own).
  virtual void SetFrame(const geodesy::PictureFrame& frame) = 0;
  virtual QString Source() const = 0;
  virtual void SetSource(const QString& source) = 0;
  virtual QString FileName() const = 0;
  // Saves the picture under the name as the user asked for it; for a name
  // ending in "dat" only the picture description file (type, corners,
  // source) is written. Option 0 asks before replacing a description.
  virtual void SavePicture(const QString& name, int16_t option) = 0;
};


std::unique_ptr<PictureGeoreference> GeoreferenceOf(Picture& picture, PictureSet& set);

}  // namespace pictures
