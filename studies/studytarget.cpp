#include "studies/studytarget.h"

#include "pictures/pictureset.h"
#include "pictures/pixels.h"
#include "studies/ports.h"

namespace studies {

StudyImage CurrentPictureTarget::Pixels() { return StudyPorts().CurrentPictureImage(); }

void CurrentPictureTarget::Show(const CanvasRect& region) {
  if (!region.empty()) StudyPorts().RefreshCurrentPicture(region);
}

bool CurrentPictureTarget::CommittedPixels(core::PixelArray& pixels) {
  const pictures::Picture* picture = pictures::Pictures().Current();
  return picture && picture->dib && pictures::CopyFreeImageToPixels(picture->dib.get(), pixels, false);
}

void CurrentPictureTarget::WritePixels(const core::PixelArray& pixels) {
  pictures::Picture* picture = pictures::Pictures().Current();
  if (picture && pictures::CopyPixelsToImage(pixels, picture->image)) pictures::Pictures().NotifyChanged(*picture);
}

}  // namespace studies
