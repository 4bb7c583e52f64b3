// The map builder greys its new picture through the overlays when asked to.
#include "apps/zvwirn/composition.h"
#include "overlays/greyscale.h"
#include "terrain/ports.h"

namespace zvwirn {

void BindOverlayPorts() {
  terrain::TerrainPorts().GreyActivePicture = [](core::JobSink& sink) { overlays::GreyActivePicture(sink); };
}

}  // namespace zvwirn
