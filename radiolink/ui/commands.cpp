#include "radiolink/ui/commands.h"

#include "core/guard.h"
#include "core/jobs.h"
#include "core/ui/shell.h"
#include "network/unitdrawing.h"
#include "radiolink/linkstatus.h"
#include "radiolink/networkdrawing.h"
#include "radiolink/ui/frmReport.h"

namespace radiolink {

void ShowNetworkReport(QWidget* owner) {
  int16_t mode = -1;
  const bool computed = ComputeAllLinks(mode);
  const bool stopped = core::JobState() == 0;
  core::EndJob();
  if (computed && !stopped) {
    frmReport window(owner);
    core::RunGuarded([&] { window.exec(); });
  }
  LinkStatusCube().Shrink();
}

void RegisterCommands(core::Shell& shell) {
  // mnuShowNet(0) all, (1) units, (2) lines: the redraw mode is the item's index.
  shell.RegisterCommand(QStringLiteral("mnuShowNet"), [](int index) {
    if (index >= kRedrawAll && index <= kRedrawLines) RedrawNetwork(int16_t(index));
  });
  shell.RegisterCommand(QStringLiteral("mnuViewHideNet"), [](int) { network::ClearPictureOverlays(); });
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuReport"), [s](int) { ShowNetworkReport(s->Window()); });
}

}  // namespace radiolink
