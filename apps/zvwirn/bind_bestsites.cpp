// The best-site dialog's route drawing: the studies' port to the picture
// windows' vector-object drawing (which the overlays provide), on the
// current picture.
#include "apps/zvwirn/composition.h"
#include "pictures/ui/windowservices.h"
#include "studies/ports.h"

namespace zvwirn {

void BindBestSites() {
  studies::Ports& p = studies::StudyPorts();
  p.VectorObjectsDrawable = [] { return bool(pictures::PictureWindowServices().DrawVectorObjects); };
  p.DrawVectorObjects = [](const QString& file, core::JobSink& sink) {
    const pictures::PictureWindowServicesRecord& services = pictures::PictureWindowServices();
    if (services.DrawVectorObjects) services.DrawVectorObjects(file.trimmed(), false, 0, sink);
  };
}

}  // namespace zvwirn
