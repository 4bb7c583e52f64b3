/*
 * Lets a caller edit one picture through the interface without owning the set. GeoreferenceOf
 * takes a share of the picture through Hold, and each read or change first asks Live, which
 * decides between the picture and an empty answer.
 */
#include "pictures/picturegeoreference.h"

#include "pictures/picturefiles.h"
#include "pictures/pictureset.h"

namespace pictures {
namespace {

class HeldPictureGeoreference : public PictureGeoreference {
 public:
  explicit HeldPictureGeoreference(std::shared_ptr<Picture> picture) : picture_(std::move(picture)) {}
  geodesy::PictureFrame Frame() const override { return Live() ? picture_->Frame() : geodesy::PictureFrame{}; }
  void SetFrame(const geodesy::PictureFrame& frame) override {
    if (Live()) picture_->SetFrame(frame);
  }
  QString Source() const override { return Live() ? picture_->Source : QString(); }
  void SetSource(const QString& source) override {
    if (Live()) picture_->Source = source;
  }
  QString FileName() const override { return Live() ? picture_->filename : QString(); }
  void SavePicture(const QString& name, int16_t option) override {
    if (Live()) pictures::SavePicture(*picture_, name, option != 0);
  }

 private:
  // The share keeps the memory valid after a close, so the closed flag must be tested too; null is
  // what Hold gives for a picture outside the set.
  bool Live() const { return picture_ && !picture_->Closed(); }
  std::shared_ptr<Picture> picture_;
};

}  // namespace

std::unique_ptr<PictureGeoreference> GeoreferenceOf(Picture& picture, PictureSet& set) {
  return std::make_unique<HeldPictureGeoreference>(set.Hold(&picture));
}

}  // namespace pictures
