#include "pictures/ui/commands.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMdiSubWindow>
#include <QPushButton>

#include "core/jobs.h"
#include "core/ui/shell.h"
#include "pictures/picturearea.h"
#include "pictures/ports.h"
#include "pictures/ui/frmCustom.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/frmFull.h"
#include "pictures/ui/frmPicPro.h"
#include "pictures/ui/frmPrint.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/picturecommands.h"
#include "pictures/ui/worldmap.h"
#include "pictures/windowacts.h"

namespace pictures {

void BindWindowActs(core::Shell& shell) {
  WindowActsRecord& acts = WindowActs();
  acts.AskKeep = [](Picture& picture, const QString& what) {
    frmPic* w = PictureWindowFor(&picture);
    return w && AskKeepOverlay(w->Picture1, what);
  };
  acts.BringToFront = [](Picture& picture) {
    frmPic* w = PictureWindowFor(&picture);
    if (!w || !w->Frame()) return;
    w->Frame()->show();
    w->Frame()->raise();
  };
  acts.Focus = [](Picture& picture) {
    if (frmPic* w = PictureWindowFor(&picture)) {
      w->activateWindow();
      w->Picture1->setFocus();
    }
  };
  acts.Selection = [](Picture& picture) {
    frmPic* w = PictureWindowFor(&picture);
    return w ? w->Selection() : SelectionRect{};
  };
  acts.BecomeJobTarget = [](Picture& picture) {
    frmPic* w = PictureWindowFor(&picture);
    if (!w) return;
    Pictures().SetCurrent(&w->Pic());
    core::JobControl().JobPictureBox = w->Picture1;
    w->Picture1->SetAutoRedraw(true);
    for (QFrame* line : {w->Line1, w->Line2, w->Line3, w->Line5, w->Shape2})
      if (line) line->hide();
  };
  // One current and one active picture: the set's. The set's active picture
  // follows the main window's active child.
  shell.AddActiveChildListener([](QWidget* active) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(active)) active = sub->widget();
    auto* w = qobject_cast<frmPic*>(active);
    Pictures().SetActive(w ? &w->Pic() : nullptr);
  });
}

void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  // Each picture the program's set adds is shown in a window of the window area.
  OpenPictureWindows();
  // A commit of a picture window's drawing surface is the window's PicSet.
  SetPictureWindowCommitHook([](PictureBox& box) {
    frmPic* window = PictureWindowOf(&box);
    if (!window) return false;
    window->PicSet();
    return true;
  });

  BindWindowActs(shell);

  // The active child window as the picture commands see it: the picture
  // window inside the child frame.
  auto active = [s]() -> QWidget* {
    QWidget* child = s->ActiveChild();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child)) return sub->widget();
    return child;
  };
  shell.RegisterCommand(QStringLiteral("mnuFilePic"), [active](int) { mnuFilePic_Click(active()); });
  shell.RegisterCommand(QStringLiteral("mnuViewWorld"), [](int) { ShowWorldMap(false); });
  shell.RegisterCommand(QStringLiteral("mnuSwapWmap"), [](int) { ShowWorldMap(true); });
  if (QAction* swap = shell.Item(QStringLiteral("mnuSwapWmap"))) swap->setEnabled(false);
  // Copy and paste, corner labels, new, open and save of pictures, objects and legend.
  RegisterPictureCommands(shell);

  // Every move of the geographic cursor: the cross in each picture window.
  shell.AddCursorListener(ShowCursorInPictures);
  // The custom georeference window may stay open beside the main window while
  // a job started elsewhere runs: its OK would change the frame of a picture
  // the job draws on, so it waits for the job's end.
  shell.AddJobLockListener([](bool locked) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* custom = qobject_cast<frmCustom*>(w)) {
        custom->Command8->setEnabled(!locked);
        // The coordinate entry answers through the job state, which would end the job.
        for (QPushButton* b : custom->Command6) b->setEnabled(!locked);
      }
  });

  // The highest or lowest cell under the active picture's selection (or the
  // whole picture), then every picture scrolled to the cursor with the
  // item's caption, whatever the search found.
  auto extreme = [s, active](const char* item, bool lowest) {
    if (auto* w = qobject_cast<frmPic*>(active())) {
      float longitude = 0, latitude = 0;
      if (FindElevationExtreme(FrameOf(*w), w->Selection(), lowest, longitude, latitude))
        s->SetCursorPosition(longitude, latitude, false);
    }
    QAction* a = s->Item(QString::fromLatin1(item));
    ScrollAllPicturesToCursor(a ? a->text().remove(QLatin1Char('&')) : QString());
  };
  shell.RegisterCommand(QStringLiteral("mnuPeak"), [extreme](int) { extreme("mnuPeak", false); });
  shell.RegisterCommand(QStringLiteral("mnuLow"), [extreme](int) { extreme("mnuLow", true); });
  shell.RegisterCommand(QStringLiteral("mnuFilePrint"), [s, active](int) {
    mnuFilePrint_Click(s->Window(), qobject_cast<frmPic*>(active()));
  });
  shell.RegisterCommand(QStringLiteral("mnuViewFull"), [s, active](int) { mnuViewFull_Click(s->Window(), active()); });
  // A new map fitted to the active picture's selection (or the whole picture).
  shell.RegisterCommand(QStringLiteral("mnuFixmap"), [active](int) {
    auto* w = qobject_cast<frmPic*>(active());
    MapFitValues fit;
    if (w && FitMapToSelection(FrameOf(*w), w->Selection(), fit)) PicturePorts().ShowFittedMapProperties(fit);
  });
}

}  // namespace pictures
