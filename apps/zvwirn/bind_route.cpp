// The route subsystem in the program: start-up's batch runner and what it
// asks of the main window and the picture windows.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>

#include "apps/zvwirn/composition.h"
#include "core/ports.h"
#include "mainwindow/ui/frmMain.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/mapdrawing.h"
#include "pictures/picturefiles.h"
#include "route/batchjobs.h"
#include "route/ports.h"
#include "terrain/ui/frmGrid.h"

namespace zvwirn {
namespace {

pictures::frmPic* PictureWindowOf(pictures::OverlayWindow* window) {
  for (pictures::frmPic* f : pictures::PictureWindows())
    if (window && &f->Overlays() == window) return f;
  return nullptr;
}

}  // namespace

void BindRoute(mainwindow::frmMain& main) {
  QPointer<mainwindow::frmMain> w = &main;
  core::CorePorts().RunBatchJobs = route::RunBatchJobs;

  route::Ports& p = route::RoutePorts();
  p.SetMainCaption = [w](const QString& caption) {
    if (w) w->SetMainTitle(caption);
  };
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
  p.PumpEvents = [] { QCoreApplication::processEvents(); };
  p.OpenJobPicture = [](const QString& output) -> pictures::OverlayWindow* {
    pictures::frmPic* f = pictures::OpenEmptyPicture(output, false);
    if (!f) return nullptr;
    pictures::SetCurrentPicture(f);
    return &f->Overlays();
  };
  p.DrawJobMap = [](pictures::OverlayWindow* window) {
    pictures::frmPic* f = PictureWindowOf(window);
    return f && pictures::DrawMapPicture(f);
  };
  p.PresetKeep = [] { pictures::KeepWithoutAsking() = true; };
  p.SaveJobPicture = [](pictures::OverlayWindow* window, const QString& path) {
    if (pictures::frmPic* f = PictureWindowOf(window)) pictures::SavePicture(pictures::PictureWindowDesk(), *f, path, true);
  };
  p.CloseJobPicture = [](pictures::OverlayWindow* window) {
    pictures::frmPic* f = PictureWindowOf(window);
    if (!f) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget())) frame->close();
    else f->close();
  };
}

}  // namespace zvwirn
