#include "pictures/ui/commands.h"

#include <QAction>
#include <QMdiSubWindow>

#include "core/ui/shell.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/frmPicPro.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/picturecommands.h"
#include "pictures/ui/windowservices.h"
#include "pictures/ui/worldmap.h"

namespace pictures {

void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  PictureWindowServicesRecord& services = PictureWindowServices();
  services.MainWindow = [s] { return s->Window(); };
  services.AddChild = [s](QWidget* child) { s->AddChild(child); };
  services.SetCommandEnabled = [s](const QString& name, bool enabled) {
    if (QAction* item = s->Item(name)) item->setEnabled(enabled);
  };
  services.SetCursorPosition = [s](float longitude, float latitude, bool scroll) {
    s->SetCursorPosition(longitude, latitude, scroll);
  };
  services.SavePicture = [](QWidget* window, const QString& name, int16_t option) {
    if (auto* picture = qobject_cast<frmPic*>(window)) SavePicture(PictureWindowDesk(), *picture, name, option != 0);
  };
  // A commit of a picture window's drawing surface is the window's PicSet.
  SetPictureWindowCommitHook([](PictureBox& box) {
    frmPic* window = PictureWindowOf(&box);
    if (!window) return false;
    window->PicSet();
    return true;
  });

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
}

}  // namespace pictures
