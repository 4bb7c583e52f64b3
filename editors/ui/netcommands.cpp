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
// The elevation-grid and radio link windows close first, as they do when the
// File menu opens or a toolbar button is pressed: through Ctrl+N, which opens
// no menu, the link window stayed open and went on computing its pair over
// the nets it had listed, also a net the dialog took one of them out of.
void RegisterNetEditorCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuFileNet"), [s](int) {
    core::CloseToolWindows({core::ToolWindow::Grid, core::ToolWindow::Link});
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
