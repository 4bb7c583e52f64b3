// The imagery subsystem's bindings: the merge command and the land cover.
#include <QPointer>

#include "apps/zvwirn/composition.h"
#include "imagery/ports.h"
#include "imagery/ui/commands.h"
#include "mainwindow/ui/frmMain.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/landcoverhost.h"
#include "terrain/landcover/landcoverpicture.h"
#include "terrain/ports.h"

namespace zvwirn {

void BindImagery(mainwindow::frmMain& main) {
  QPointer<mainwindow::frmMain> w = &main;
  imagery::RegisterCommands(main);
  imagery::Ports& p = imagery::ImageryPorts();
  p.MergeLandCover = [](int16_t mode, int16_t legend) {
    core::JobControlSink sink;
    if (pictures::frmPic* active = pictures::ActivePictureWindow())
      terrain::MergeLandCover(mode, *pictures::LandCoverHostFor(*active), legend, sink);
  };
  // As terrain's redraw after drawing: when the automatic redraw is on, for up to 50 units.
  p.RedrawNetwork = [] { terrain::TerrainPorts().RedrawNetworkIfSmall(); };
  // The map extraction opens the dialog over the picture it has just drawn.
  terrain::TerrainPorts().ShowMergeDialog = [w] { imagery::ShowMergeDialog(w.data()); };
}

}  // namespace zvwirn
