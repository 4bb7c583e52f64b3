// The picture effects' commands, and the new picture the rotation, the
// rectification and the correction merge their source into.
#include "apps/zvwirn/composition.h"
#include "core/jobsink.h"
#include "imagery/picturetarget.h"
#include "mainwindow/ui/frmMain.h"
#include "overlays/effectports.h"
#include "overlays/reframe.h"
#include "overlays/ui/effectcommands.h"
#include "pictures/ports.h"
#include "pictures/ui/currentpicture.h"

namespace zvwirn {

void BindPictureEffects(mainwindow::frmMain& main) {
  overlays::RegisterEffectCommands(main);
  overlays::EffectPorts().OpenMergedPicture = [](pictures::Picture& source, const geodesy::PictureFrame& frame,
                                                 const QString& description) {
    core::JobControlSink sink;
    if (pictures::Picture* target = pictures::NewWhitePicture(frame, description))
      imagery::MergeIntoNewPicture(source, *target, sink);
  };
  // Fit to window makes its picture by the rotation.
  pictures::PicturePorts().RotatePicture = [](float angle, double scale) { overlays::RotatePicture(angle, scale); };
}

}  // namespace zvwirn
