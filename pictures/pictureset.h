#pragma once
// The open pictures as data. A Picture is one picture whether or not a window
// shows it: its record (frame, description, map and 3-D parameters), the
// image it shows (drawing not yet committed included), the committed image,
// its signal layer and its caption. The picture set owns every open picture,
// knows the current one (the one the running job draws on) and the active
// one (the one the user works on), and tells its listeners when a picture is
// added, removed or changed. Picture windows are views of one picture each,
// bound by the picture windows' code; engines take a Picture& and run with no
// window at all.
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "geodesy/transforms.h"
#include "pictures/picture.h"
#include "pictures/surface.h"

namespace pictures {

class Picture : public PictureRecord {
 public:
  // What the picture shows, drawing not yet committed included; RGB32
  // (0xFFRRGGBB). Null until it has an image.
  QImage image;
  // The caption its window shows ("..\area.jpg").
  QString caption;

  // The picture's georeference and image size: the one conversion to the
  // geodesy's frame.
  geodesy::PictureFrame Frame() const;
  // Takes the type and the corners of a frame (the size stays the image's).
  void SetFrame(const geodesy::PictureFrame& frame);
  int32_t Width() const { return image.width(); }
  int32_t Height() const { return image.height(); }

  // The committed image becomes a copy of what the picture shows (a
  // picture window's PicSet); false when no bitmap could be made.
  bool Commit();
  // What the picture shows becomes the committed image again (PicCls),
  // at its size; without a committed image it is left as it is. False then.
  bool Revert();
  // The committed image becomes the file's (any format the image library
  // reads; "" drops it) and is shown; false when the file gave no image
  // (its size in *oversize when it was refused for its size, why in
  // *unopened when the name could not be opened as a file).
  bool Load(const QString& file, ImageSize* oversize = nullptr, QString* unopened = nullptr);

  // A white image of the size, committed.
  bool MakeWhite(int32_t width, int32_t height);

  // Closed by the set while someone still held it (Hold): nothing more
  // should be drawn on it.
  bool Closed() const { return closed_; }

 private:
  friend class PictureSet;
  bool closed_ = false;
};

class PictureSet {
 public:
  PictureSet() = default;
  PictureSet(const PictureSet&) = delete;
  PictureSet& operator=(const PictureSet&) = delete;

  // A new empty picture (no image), added to the set.
  Picture& Add();
  // A picture made in full elsewhere (a file read to its end), added as it
  // is: the added listeners see it with its image and signal layer.
  Picture& Add(std::unique_ptr<Picture> picture);
  // A new picture with the frame's type and corners, the image (committed)
  // and the source; it becomes the current picture.
  Picture& New(const geodesy::PictureFrame& frame, const QImage& image, const QString& source);
  // The image file as a picture (its companions and signal layer read; the
  // file looked for as given, beside the project file and in the program
  // folder), added only once it is read; a picture already open on that
  // file is reused. Null when the file is found nowhere or its corner file
  // cannot be read: the set is then as it was. Messages go through
  // ShowMessage.
  Picture* Open(const QString& path, int16_t type = kPlainPicture, const QString& projectFile = QString());

  // The picture the running job draws on; null when none.
  Picture* Current() const { return current_; }
  void SetCurrent(Picture* picture);
  // The picture the user works on (the active window's); null when none.
  Picture* Active() const { return active_; }
  void SetActive(Picture* picture);

  // Every open picture in the order they were added.
  std::vector<Picture*> All() const;
  bool Contains(const Picture* picture) const;

  // Removes the picture: the removed listeners hear of it first, then it is
  // freed (or, while held, marked closed and freed by its last holder).
  void Close(Picture* picture);
  // Closes every picture (tests).
  void CloseAll();
  // Keeps a picture alive across a Close, for a job that pumps events while
  // it draws on it. Empty for a picture not in the set.
  std::shared_ptr<Picture> Hold(Picture* picture);

  // Tells the changed listeners that a region of the picture's image
  // changed (empty region: nothing; a whole-picture change passes the whole
  // rectangle).
  void NotifyChanged(Picture& picture, const CanvasRect& region);
  void NotifyChanged(Picture& picture);

  // Listeners, in the order they were added; the id removes one.
  int AddAddedListener(std::function<void(Picture&)> listener);
  int AddRemovedListener(std::function<void(Picture&)> listener);
  int AddChangedListener(std::function<void(Picture&, const CanvasRect&)> listener);
  int AddCurrentListener(std::function<void(Picture*)> listener);
  void RemoveListener(int id);

 private:
  Picture& Adopt(std::shared_ptr<Picture> picture);
  std::vector<std::shared_ptr<Picture>> pictures_;
  Picture* current_ = nullptr;
  Picture* active_ = nullptr;
  struct Listeners;
  std::shared_ptr<Listeners> listeners_;
  Listeners& L();
};

// The program's picture set.
PictureSet& Pictures();

// True for the picture a running job draws on (the program's current picture
// while the job state is set): what it drew there is not committed yet, so a
// redraw outside the job (the unit dialog, a unit's label) must not put that
// picture back to its committed image (PicCls) before the job has ended.
bool IsRunningJobPicture(const Picture* picture);

// A surface over a picture's image that tells the set what it changed.
class PictureSurface : public ImageSurface {
 public:
  explicit PictureSurface(Picture& picture, PictureSet& set = Pictures());
  // Tells the set's changed listeners about the region changed since the last call.
  void Show();

 private:
  Picture& picture_;
  PictureSet& set_;
};

}  // namespace pictures
