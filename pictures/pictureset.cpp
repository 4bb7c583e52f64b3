/*
 * Keeps the open pictures and tells listeners when one is added, closed, repainted or made
 * current. A picture has its pixels twice: `image`, which the surfaces paint on, and `dib`, the
 * bitmap that Commit fills from the image and Revert copies back. Add and New both enter a picture
 * through Adopt, and Close takes it out. Ownership is shared, so a picture someone holds outlives
 * its close, with closed_ set to tell the holder.
 */
#include "pictures/pictureset.h"

#include <FreeImage.h>

#include <algorithm>

#include "core/jobs.h"
#include "pictures/picturefiles.h"

namespace pictures {

// ---- Picture ----

geodesy::PictureFrame Picture::Frame() const { return FrameOf(*this, image.width(), image.height()); }

void Picture::SetFrame(const geodesy::PictureFrame& f) { SetFrameOf(*this, f); }

bool Picture::Commit() { return ImageToBitmap(image, dib); }

bool Picture::Revert() { return BitmapToImage(dib.get(), image); }

// The old bitmap is dropped before reading, so a failed load can't leave the earlier one behind.
// The result is that of Revert, which also runs for an empty name.
bool Picture::Load(const QString& file, ImageSize* oversize, QString* unopened) {
  dib.reset();
  if (!file.isEmpty()) dib = LoadImageBitmap(file, oversize, unopened);
  return Revert();
}

// Allocates aside first, so a failed allocation leaves the picture's present pixels alone.
bool Picture::MakeWhite(int32_t width, int32_t height) {
  Dib white = AllocDib(width, height);
  if (!white) return false;
  dib = std::move(white);
  return Revert();
}

// ---- PictureSet ----

struct PictureSet::Listeners {
  // One counter serves all four lists, so an id alone is enough for RemoveListener.
  int next = 1;
  std::vector<std::pair<int, std::function<void(Picture&)>>> added, removed;
  std::vector<std::pair<int, std::function<void(Picture&, const CanvasRect&)>>> changed;
  std::vector<std::pair<int, std::function<void(Picture*)>>> current;
};

PictureSet::Listeners& PictureSet::L() {
  if (!listeners_) listeners_ = std::make_shared<Listeners>();
  return *listeners_;
}

namespace {

// Calls each listener of a list as it stands when the call starts (a
// listener may add or remove listeners).
template <typename List, typename... A>
void CallEach(const List& list, A&&... args) {
  // Adding to the live vector could move its entries under the loop. A listener removed midway is
  // still called in this round, from the copy.
  const List copy = list;
  for (const auto& [id, listener] : copy)
    if (listener) listener(args...);
}

}  // namespace

// The picture joins the list before the listeners run, so they can already find it or make it
// current.
Picture& PictureSet::Adopt(std::shared_ptr<Picture> picture) {
  pictures_.push_back(picture);
  CallEach(L().added, *picture);
  return *picture;
}

Picture& PictureSet::Add() { return Adopt(std::make_shared<Picture>()); }

Picture& PictureSet::Add(std::unique_ptr<Picture> picture) {
  if (!picture) return Add();
  picture->closed_ = false;
  return Adopt(std::shared_ptr<Picture>(std::move(picture)));
}

// The picture is filled in before Adopt because the added listeners run inside it; the current
// listeners hear of it afterwards.
Picture& PictureSet::New(const geodesy::PictureFrame& frame, const QImage& image, const QString& source) {
  auto picture = std::make_shared<Picture>();
  picture->SetFrame(frame);
  picture->Source = source;
  picture->image = image.convertToFormat(QImage::Format_RGB32);
  picture->Commit();
  picture->PicIsNew = true;
  Picture& p = Adopt(std::move(picture));
  SetCurrent(&p);
  return p;
}

// A picture outside the set counts as none. Choosing the same one again returns early, so a
// listener that repeats the choice doesn't start another round.
void PictureSet::SetCurrent(Picture* picture) {
  if (picture && !Contains(picture)) picture = nullptr;
  if (picture == current_) return;
  current_ = picture;
  CallEach(L().current, current_);
}

void PictureSet::SetActive(Picture* picture) { active_ = picture && Contains(picture) ? picture : nullptr; }

std::vector<Picture*> PictureSet::All() const {
  std::vector<Picture*> out;
  out.reserve(pictures_.size());
  for (const auto& p : pictures_) out.push_back(p.get());
  return out;
}

bool PictureSet::Contains(const Picture* picture) const {
  return picture && std::any_of(pictures_.begin(), pictures_.end(),
                                [picture](const std::shared_ptr<Picture>& p) { return p.get() == picture; });
}

void PictureSet::Close(Picture* picture) {
  const auto it = std::find_if(pictures_.begin(), pictures_.end(),
                               [picture](const std::shared_ptr<Picture>& p) { return p.get() == picture; });
  if (it == pictures_.end()) return;
  // Held by this call until the listeners are through.
  std::shared_ptr<Picture> held = *it;
  // Taken out and marked closed before any listener runs, so Contains already says false and a
  // nested Close of the same picture returns at the search.
  pictures_.erase(it);
  held->closed_ = true;
  if (active_ == picture) active_ = nullptr;
  if (current_ == picture) SetCurrent(nullptr);
  CallEach(L().removed, *held);
}

// Looks at the list afresh each round, since listeners may change it during Close.
void PictureSet::CloseAll() {
  while (!pictures_.empty()) Close(pictures_.back().get());
}

// The share returned keeps the object alive but not in the set; a null or unknown picture gives an
// empty pointer.
std::shared_ptr<Picture> PictureSet::Hold(Picture* picture) {
  for (const auto& p : pictures_)
    if (p.get() == picture) return p;
  return {};
}

void PictureSet::NotifyChanged(Picture& picture, const CanvasRect& region) {
  if (region.empty() || !Contains(&picture)) return;
  CallEach(L().changed, picture, region);
}

void PictureSet::NotifyChanged(Picture& picture) {
  // The last column and row are included: 20 x 10 pixels give 0, 0, 19, 9.
  NotifyChanged(picture, CanvasRect{0, 0, picture.Width() - 1, picture.Height() - 1});
}

int PictureSet::AddAddedListener(std::function<void(Picture&)> listener) {
  L().added.emplace_back(L().next, std::move(listener));
  return L().next++;
}

int PictureSet::AddRemovedListener(std::function<void(Picture&)> listener) {
  L().removed.emplace_back(L().next, std::move(listener));
  return L().next++;
}

int PictureSet::AddChangedListener(std::function<void(Picture&, const CanvasRect&)> listener) {
  L().changed.emplace_back(L().next, std::move(listener));
  return L().next++;
}

int PictureSet::AddCurrentListener(std::function<void(Picture*)> listener) {
  L().current.emplace_back(L().next, std::move(listener));
  return L().next++;
}

void PictureSet::RemoveListener(int id) {
  Listeners& l = L();
  auto drop = [id](auto& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& entry) { return entry.first == id; }),
               list.end());
  };
  drop(l.added);
  drop(l.removed);
  drop(l.changed);
  drop(l.current);
}

PictureSet& Pictures() {
  // Built on the first call and shared by all callers.
  static PictureSet set;
  return set;
}

// ---- Opening a file into the set ----

Picture* PictureSet::Open(const QString& path, int16_t type, const QString& projectFile) {
  return OpenPictureInto(*this, path, type, projectFile);
}

// ---- PictureSurface ----

PictureSurface::PictureSurface(Picture& picture, PictureSet& set)
    : ImageSurface(picture.image), picture_(picture), set_(set) {}

void PictureSurface::Show() { set_.NotifyChanged(picture_, TakeChangedRegion()); }

// The null test comes first because Current() may be null too, and the two would compare equal.
bool IsRunningJobPicture(const Picture* picture) {
  return picture && core::JobState() > 0 && picture == Pictures().Current();
}

}  // namespace pictures
