#include "studies/studytarget.h"

#include "studies/ports.h"

namespace studies {

StudyImage CurrentPictureTarget::Pixels() { return StudyPorts().CurrentPictureImage(); }

void CurrentPictureTarget::Show(const CanvasRect& region) {
  if (!region.empty()) StudyPorts().RefreshCurrentPicture(region);
}

bool CurrentPictureTarget::CommittedPixels(core::PixelArray& pixels) {
  return StudyPorts().CurrentPictureCommittedPixels(pixels);
}

void CurrentPictureTarget::WritePixels(const core::PixelArray& pixels) { StudyPorts().WriteCurrentPicturePixels(pixels); }

}  // namespace studies
