#include "studies/studytarget.h"

#include "studies/ports.h"

namespace studies {

StudyImage CurrentPictureTarget::Pixels() { return StudyPorts().CurrentPictureImage(); }

void CurrentPictureTarget::Show(const CanvasRect& region) {
  if (!region.empty()) StudyPorts().RefreshCurrentPicture(region);
}

}  // namespace studies
