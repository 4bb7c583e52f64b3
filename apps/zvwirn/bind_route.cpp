// The route subsystem in the program: start-up's batch runner and what it
// asks of the main window, and the route window's link window and background.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>

#include "apps/zvwirn/composition.h"
#include "core/ports.h"
#include "radiolink/ui/frmLink.h"
#include "mainwindow/ui/frmMain.h"
#include "pictures/ui/uniticons.h"
#include "route/batchjobs.h"
#include "route/ports.h"
#include "terrain/ui/frmGrid.h"

namespace zvwirn {

void BindRoute(mainwindow::frmMain& main) {
  QPointer<mainwindow::frmMain> w = &main;
  core::CorePorts().RunBatchJobs = route::RunBatchJobs;

  route::Ports& p = route::RoutePorts();
  p.MinimiseMainWindow = [w] {
    if (w) w->showMinimized();
  };
  p.CloseGridWindow = [w] {
    if (QAction* item = w ? w->Item(QStringLiteral("mnuViewGrid")) : nullptr) item->setChecked(false);
    if (terrain::frmGrid* grid = terrain::frmGrid::Instance()) grid->close();
  };
  p.ClearStatusLabel = [w] {
    if (w) w->Label2->clear();
  };

  // The route window's link window: the one radio link window, modal over
  // the route window while it is open.
  p.ShowLinkWindow = radiolink::ShowLinkWindowModal;
  p.LandIcon = [](int index) { return pictures::LandIcon(index); };
}

}  // namespace zvwirn
