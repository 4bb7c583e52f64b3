// The 3-D views' bindings: where the picture windows, the network drawing and
// the radio link window place marks on 3-D pictures, and the view record's
// defaults for a new project.
#include <QApplication>

#include "apps/zvwirn/composition.h"
#include "network/ports.h"
#include "core/jobsink.h"
#include "pictures/ports.h"
#include "pictures/ui/windowservices.h"
#include "radiolink/ports.h"
#include "view3d/stereo.h"
#include "view3d/ui/frm3Dpic.h"
#include "view3d/ui/frmAnimate.h"
#include "view3d/ui/unitviews.h"
#include "view3d/unitview.h"
#include "view3d/view3dparams.h"

namespace zvwirn {

namespace {

// What the picture windows and the radio link window ask of the 3-D views:
// the dialog, the unit views and flights, the stereo cursor's marks over a
// picture's drawing area.
void BindView3DPictures() {
  pictures::PictureWindowServices().Show3DPictureDialog = [](bool new3DPicture) {
    view3d::Show3DPictureDialog(QApplication::activeWindow(), new3DPicture);
  };
  radiolink::Ports& link = radiolink::RadiolinkPorts();
  link.DrawUnitView = view3d::DrawUnitViewInto;
  link.DrawUnitViewFromLink = [](float viewAngle, int16_t unitA, int16_t unitB, int16_t net, bool stereo) {
    view3d::DrawUnitViewFromLink(viewAngle, unitA, unitB, net, stereo);
  };
  link.CloseAnimationWindow = [] { view3d::AnimateWindow()->close(); };
  link.ShowViewOptions = [] { view3d::ShowUnitViewOptions(QApplication::activeWindow()); };
  pictures::PictureWindowServices().DrawAnaglyph = [] {
    core::JobControlSink sink;
    view3d::DrawAnaglyph(sink);
  };
}

}  // namespace

void BindView3D() {
  BindView3DPictures();
  // The pixel of a point on a 3-D picture, for the cursor and the network drawing.
  pictures::PicturePorts().LoadView3DParams = view3d::LoadView3DParams;
  // A new network starts the view record and the unit views' options afresh.
  network::NetworkPorts().ResetView3DParams = [] {
    view3d::SetView3DParams(false);
    view3d::ResetUnitViewOptions();
  };
}

}  // namespace zvwirn
