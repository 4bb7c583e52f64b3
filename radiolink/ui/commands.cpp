#include "radiolink/ui/commands.h"

#include "core/ui/shell.h"
#include "network/unitdrawing.h"
#include "radiolink/networkdrawing.h"

namespace radiolink {

void RegisterCommands(core::Shell& shell) {
  // mnuShowNet(0) all, (1) units, (2) lines: the redraw mode is the item's index.
  shell.RegisterCommand(QStringLiteral("mnuShowNet"), [](int index) {
    if (index >= kRedrawAll && index <= kRedrawLines) RedrawNetwork(int16_t(index));
  });
  shell.RegisterCommand(QStringLiteral("mnuViewHideNet"), [](int) { network::ClearPictureOverlays(); });
}

}  // namespace radiolink
