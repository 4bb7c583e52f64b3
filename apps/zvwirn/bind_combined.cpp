// The combined coverage's bindings: the image options dialog it asks for
// through the studies' ports, the new-network defaults of the combined study
// and its listener to a renumbering of the units.
#include "apps/zvwirn/composition.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/frmPng.h"
#include "studies/ports.h"
#include "studies/studystate.h"

namespace zvwirn {

void BindCombinedCoverage() {
  studies::Ports& p = studies::StudyPorts();
  p.ShowImageOptions = [] { pictures::ShowImageOptionsDialog(pictures::PictureWindowFor(pictures::Pictures().Current())); };
  network::NetworkPorts().ResetStudyValues = [] {
    studies::ResetCombinedStudyValues(network::NetworkState().CoverageSettings.AreaColor);
    studies::ResetVisualStudyValues();
  };
  // The listener is the process's, not the main window's: joined once,
  // however often the program is composed (tests compose it again and
  // again), so a sort or a move renumbers the study units once.
  static const bool joined = [] {
    studies::JoinUnitRenumbering();
    return true;
  }();
  (void)joined;
}

}  // namespace zvwirn
