#pragma once
// A picture of the set as the merges see it: its frame and committed image,
// what it shows, and the drawing of the sheet index into its image. What only
// its window can do (become the job's, the keep question) goes through the
// picture windows' acts. Once the picture is closed it does nothing.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/jobsink.h"
#include "imagery/mergetarget.h"
#include "imagery/ports.h"
#include "pictures/pictureset.h"

namespace imagery {

class PictureTarget final : public MergeTarget {
 public:
  explicit PictureTarget(pictures::Picture& picture, pictures::PictureSet& set = pictures::Pictures());

  // The keep question is not asked: while a job runs, what the picture
  // shows is committed and the picture marked new.
  void KeepWithoutAsking() { keepWithoutAsking_ = true; }

  // The picture, or null once it was closed.
  pictures::Picture* Target() const;

  geodesy::PictureFrame Frame() const override;
  QString Caption() const override;
  bool HasCommittedImage() const override;
  void CommitDrawing() override;
  bool CommittedPixels(PixelArray& pixels) const override;
  bool ShownPixels(PixelArray& pixels) const override;
  void BecomeJobTarget() override;
  bool WritePixels(const PixelArray& pixels) override;
  bool AskKeep(const QString& what) override;
  int32_t LabelTextWidth(const QString& text) override;
  int32_t LabelTextHeight(const QString& text) override;
  void FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) override;
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) override;
  void DrawLabel(int32_t x, int32_t y, const QString& text, uint32_t rgb) override;

 private:
  std::shared_ptr<pictures::Picture> picture_;  // held: a merge pumps events
  pictures::PictureSet& set_;
  bool keepWithoutAsking_ = false;
};

// The source picture merged into the target through both frames (MergePicture).
void MergePictures(pictures::Picture& source, pictures::Picture& target, int16_t mode, bool useAdjustments,
                   bool whiteTransparent, core::JobSink& sink);

// The source merged into a new picture (mode 0, no adjustments, no
// transparency), kept without a question; the new picture is marked new.
void MergeIntoNewPicture(pictures::Picture& source, pictures::Picture& target, core::JobSink& sink);

// The set's active picture as a merge target; null without one.
std::shared_ptr<MergeTarget> ActivePictureTarget();
// The set's other open pictures of type 1 or 2, in the order they were
// opened, each named by its file name without folder.
std::vector<MergePictureEntry> OtherGeoreferencedPictures(const MergeTarget& target);

}  // namespace imagery
