// The combined coverage's bindings: the picture window services it asks of
// through the studies' ports, the new-network defaults of the combined study
// and its listener to a renumbering of the units.
#include "apps/zvwirn/composition.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "pictures/picturefiles.h"
#include "pictures/pointertools.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/frmPng.h"
#include "studies/ports.h"
#include "studies/studystate.h"

namespace zvwirn {

void BindCombinedCoverage() {
  using pictures::frmPic;
  studies::Ports& p = studies::StudyPorts();
  p.CurrentPictureSelection = [] {
    studies::SelectionBox box;
    if (frmPic* f = pictures::PictureWindowFor(pictures::Pictures().Current())) {
      const pictures::SelectionRect r = f->Selection();
      box = studies::SelectionBox{r.Shown, r.Left, r.Top, r.Width, r.Height};
    }
    return box;
  };
  p.SaveCurrentPictureUnattended = [](const QString& path) {
    if (frmPic* f = pictures::PictureWindowFor(pictures::Pictures().Current())) pictures::SavePicture(pictures::PictureWindowDesk(), *f, path, true);
  };
  p.ShowImageOptions = [] { pictures::ShowImageOptionsDialog(pictures::PictureWindowFor(pictures::Pictures().Current())); };
  network::NetworkPorts().ResetStudyValues = [] {
    studies::ResetCombinedStudyValues(network::NetworkState().CoverageSettings.AreaColor);
    studies::ResetVisualStudyValues();
  };
  studies::JoinUnitRenumbering();
}

}  // namespace zvwirn
