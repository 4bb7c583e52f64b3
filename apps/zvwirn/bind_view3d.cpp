// The 3-D views' bindings: where the picture windows, the network drawing and
// the radio link window place marks on 3-D pictures, and the view record's
// defaults for a new project.
#include "apps/zvwirn/composition.h"
#include "network/ports.h"
#include "pictures/ports.h"
#include "radiolink/ports.h"
#include "view3d/view3dparams.h"

namespace zvwirn {

void BindView3D() {
  pictures::PicturePorts().LoadView3DParams = [](const pictures::PictureRecord& picture, float longitude,
                                                 float latitude, float elevation, float& x, float& y) {
    return view3d::LoadView3DParams(picture, longitude, latitude, elevation, x, y);
  };
  radiolink::RadiolinkPorts().LoadView3DParams = [](const pictures::PictureRecord& picture, float longitude,
                                                    float latitude, float height, float* x, float* y) {
    float px = 0, py = 0;
    if (!x || !y || !view3d::LoadView3DParams(picture, longitude, latitude, height, px, py)) return false;
    *x = px;
    *y = py;
    return true;
  };
  network::NetworkPorts().ResetView3DParams = [] { view3d::SetView3DParams(false); };
}

}  // namespace zvwirn
