// The map objects: the vector objects and label files that the map drawing,
// Edit > drawing and objects and the best-site route drawing ask for, drawn
// on the current picture; and the object editor as the picture windows take
// points for it.
#include <QCoreApplication>
#include <QPointer>

#include <vector>

#include "apps/zvwirn/composition.h"
#include "core/ui/shell.h"
#include "overlays/labelfile.h"
#include "overlays/ports.h"
#include "overlays/ui/frmObject.h"
#include "overlays/vectorobjects.h"
#include "network/unitdrawing.h"
#include "pictures/ports.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/windowservices.h"
#include "pictures/waypoints.h"

namespace zvwirn {

void BindObjects() {
  pictures::PictureWindowServicesRecord& services = pictures::PictureWindowServices();
  services.DrawVectorObjects = [](const QString& pattern, bool fill, int16_t markers, core::JobSink& sink) {
    overlays::DrawVectorObjectsOnCurrentPicture(pattern, fill, markers, sink);
  };
  services.DrawLabelFile = [](const QString& file, int16_t, core::JobSink& sink) {
    overlays::DrawLabelFileOnCurrentPicture(file, &sink);
  };
}

void BindObjectEditor() {
  overlays::Ports& o = overlays::OverlayPorts();
  o.ShowCursorAt = [](float longitude, float latitude) {
    if (core::Shell* shell = core::CurrentShell()) shell->SetCursorPosition(longitude, latitude, false);
    // Held by guarded pointers: a window the user closes while events are let
    // through between them is freed and skipped.
    const std::vector<pictures::frmPic*> open = pictures::PictureWindows();
    const std::vector<QPointer<pictures::frmPic>> windows(open.begin(), open.end());
    for (const QPointer<pictures::frmPic>& f : windows) {
      if (!f) continue;
      pictures::ScrollPictureToPoint(f, latitude, longitude, true);
      QCoreApplication::processEvents();
    }
  };

  pictures::Ports& p = pictures::PicturePorts();
  p.ObjectEntryMode = [] { return overlays::ObjectEditorState().ObjectEditorAdding; };
  p.ObjectEditorMinimised = [] {
    overlays::frmObject* editor = overlays::frmObject::Instance();
    return editor && editor->isMinimized();
  };
  p.ObjectEditorList = overlays::frmObject::ReadList;
  p.SetObjectEditorList = overlays::frmObject::WriteList;
}

}  // namespace zvwirn
