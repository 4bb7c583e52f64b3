#include <QAction>

#include "core/ui/shell.h"
#include "editors/ui/commands.h"
#include "editors/ui/frmNet.h"
#include "network/unitdrawing.h"
#include "pictures/overlaywindow.h"
#include "radiolink/networkdrawing.h"

namespace editors {

// File > network properties (Ctrl+N, and the toolbar's network button): the
// network dialog owned by the main window; afterwards the network is drawn
// again on every picture when View > redraw network is ticked, else its
// overlays are hidden (the dialog erased the drawings when it loaded).
void RegisterNetEditorCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuFileNet"), [s](int) {
    {
      frmNet dialog(s->Window());
      dialog.exec();
    }
    QAction* redraw = s->Item(QStringLiteral("mnuViewAutoRedraw"));
    if (redraw && redraw->isChecked()) radiolink::RedrawNetwork(radiolink::kRedrawAll);
    else pictures::ClearPictureOverlays();
  });
}

}  // namespace editors
