#pragma once
// Opening and saving pictures as logic: finding the file, loading the image,
// reading the georeference from the companions and the signal layer from
// ".sig"; writing the image in the format its extension names, the signal
// layer and the companions. A picture of the set is opened and saved with no
// window (OpenPictureInto, SavePicture(Picture&)); the picture windows' save
// and PNG export go through PictureWindow (the picture window implements it,
// tests fake it) and the program around them through PictureDesk. Prompts go
// through ShowMessage.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "pictures/picture.h"

namespace pictures {

class Picture;
class PictureSet;

class PictureWindow {
 public:
  virtual ~PictureWindow() = default;
  virtual PictureRecord& Picture() = 0;
  // The world-map window is never reused for a file.
  virtual bool IsWorldMap() const { return false; }
  // Replaces the committed image by the file's content ("" only drops it),
  // shows it and lays the window out.
  virtual void PicLoad(const QString& file) = 0;
  // Commits what is drawn: the committed image becomes a copy of the box.
  virtual void PicSet() = 0;
  // What the box shows now, drawing not yet committed included.
  virtual Dib CopyBoxImage() = 0;
  // The box's size in pixels (the image size).
  virtual int32_t PictureWidth() const = 0;
  virtual int32_t PictureHeight() const = 0;
  virtual void SetCaption(const QString& caption) = 0;
  virtual void Layout() = 0;  // LayoutPictureWindow
  virtual void Centre() = 0;  // PicCentre
  // Hidden: hide the window; otherwise let pending events run and show it.
  virtual void ShowPicture(bool hidden) = 0;
};

class PictureDesk {
 public:
  virtual ~PictureDesk() = default;
  // The hourglass pointer on or off.
  virtual void SetBusy(bool) {}
  // The image options dialog (frmPng), modal.
  virtual void ShowImageOptions() {}
  // Lets pending window events run.
  virtual void PumpEvents() {}
  // A new untitled picture with the frame of the source and a white image
  // of its size (DuplicatePictureWindow); null when none could be made.
  virtual PictureWindow* DuplicatePictureWindow(PictureWindow&) { return nullptr; }
};

// Number of the next untitled picture (only grows).
int32_t& UntitledPictureCount();

// Writes the picture to path: the image (unless the extension is "dat"),
// the signal layer and the companions. Unattended: no options dialog, an
// existing description is replaced without asking, caption and filename
// stay, and the image is what the box shows now. PicIsNew is cleared only
// once the image, its signal layer and its companions are written to the
// picture's own file (or the user kept the old companions of an image
// written); a description alone or an unattended copy to another file
// leaves it as it was, and a signal layer or companion that could not be
// written sets it. True when the
// image (or, for "dat", the companions) was written, also where the user
// kept the old companions; false when a write failed (said through
// ShowMessage) or the user declined the only file to be written.
bool SavePicture(PictureDesk& desk, PictureWindow& window, const QString& path, bool unattended);

// The file as a picture of the set, with no window. type: the Pictype to
// give (0..4); negative: load nothing, an empty map picture (a named one
// keeps only the bare name when no such file exists). The file is looked for
// as given, beside the project file and in the program folder; a picture of
// the set already on that file (not the world map) is read again in place;
// an empty name gives the next untitled picture. A new picture is read in
// full before the set adds it. Null, the set as it was, when a named file
// is found nowhere and type >= 0, or when its corner file cannot be read
// (said through ShowMessage). An image that cannot be read is said and the
// picture is added without one.
Picture* OpenPictureInto(PictureSet& set, const QString& file, int16_t type, const QString& projectFile = QString());
// The file name a new picture takes for `file`: the file as found (as given,
// beside the project file, in the program folder), else its bare name; an
// empty name gives the next untitled picture's name.
QString NewPictureName(const QString& file, const QString& projectFile = QString());
// Writes a picture of the set (as SavePicture does for a window): what it
// shows now, its signal layer and its companions; attended (unattended
// false), the committed image, and an existing description is replaced only
// when the user says so. True as for the window form above; a failure is
// said through ShowMessage. goOn (when given) is asked while the image is
// made and written (SaveBitmapImage): a no ends the save with nothing
// written and nothing said (false).
bool SavePicture(Picture& picture, const QString& path, bool unattended = true,
                 const std::function<bool()>& goOn = {});

// The picture is the world map (its caption is the world map's name).
bool IsWorldMap(const Picture& picture);

// The name of the PNG export of a picture: "W_" and the file name part with
// everything after its first "." replaced by "png" (area.bmp: W_area.png).
QString ExportPngName(const QString& filename);
// Prepares a blank PNG picture with the frame of the given one (Pictype
// below 3): a new untitled window, named, with the image options reset and
// the options dialog shown. Returns the new window, or null.
PictureWindow* ExportPicturePng(PictureDesk& desk, PictureWindow& window);

// The texts the save and open show.
QString SavedStatusText(const QString& path);
QString NoImageLibraryText();

}  // namespace pictures
