/*
 * Connects the study engines to pictures: pixels are handed out from the picture's raster image,
 * and changes are announced through the picture set's NotifyChanged. CurrentPictureTarget looks up
 * the current picture at each call and so follows a switch to another one, while
 * PictureStudyTarget stays with the picture it was given.
 */
#include "studies/studytarget.h"

#include "pictures/pictureset.h"
#include "pictures/pixels.h"

namespace studies {

StudyImage CurrentPicturePixels() {
  pictures::Picture* picture = pictures::Pictures().Current();
  return picture && !picture->Closed() ? pictures::RasterImageOf(picture->image) : StudyImage{};
}

void ShowCurrentPictureChange(const CanvasRect& region) {
  if (pictures::Picture* picture = pictures::Pictures().Current()) pictures::Pictures().NotifyChanged(*picture, region);
}

QString CurrentPictureCaption() {
  const pictures::Picture* picture = pictures::Pictures().Current();
  return picture ? picture->caption : QString();
}

StudyImage CurrentPictureTarget::Pixels() { return CurrentPicturePixels(); }

void CurrentPictureTarget::Show(const CanvasRect& region) { ShowCurrentPictureChange(region); }

bool CurrentPictureTarget::CommittedPixels(core::PixelArray& pixels) {
  const pictures::Picture* picture = pictures::Pictures().Current();
  // Reads the dib, not the image being drawn on, so drawing that has not been committed is absent
  // from the result.
  return picture && picture->dib && pictures::CopyFreeImageToPixels(picture->dib.get(), pixels, false);
}

void CurrentPictureTarget::WritePixels(const core::PixelArray& pixels) {
  pictures::Picture* picture = pictures::Pictures().Current();
  // Listeners hear of the write only once the copy has succeeded.
  if (picture && pictures::CopyPixelsToImage(pixels, picture->image)) pictures::Pictures().NotifyChanged(*picture);
}

StudyImage PictureStudyTarget::Pixels() {
  // Closed() is asked of the referenced picture itself, so that object must outlive this target
  // even after closing.
  return picture_.Closed() ? StudyImage{} : pictures::RasterImageOf(picture_.image);
}

void PictureStudyTarget::Show(const CanvasRect& region) {
  if (!picture_.Closed()) set_.NotifyChanged(picture_, region);
}

bool PictureStudyTarget::CommittedPixels(core::PixelArray& pixels) {
  return !picture_.Closed() && picture_.dib && pictures::CopyFreeImageToPixels(picture_.dib.get(), pixels, false);
}

void PictureStudyTarget::WritePixels(const core::PixelArray& pixels) {
  if (!picture_.Closed() && pictures::CopyPixelsToImage(pixels, picture_.image)) set_.NotifyChanged(picture_);
}

}  // namespace studies
