#include "radiolink/ui/commands.h"

#include <utility>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/paths.h"
#include "core/ui/shell.h"
#include "network/unitdrawing.h"
#include "pictures/overlaywindow.h"
#include "platform/starter.h"
#include "radiolink/linkstatus.h"
#include "radiolink/modelcall.h"
#include "radiolink/networkdrawing.h"
#include "radiolink/ui/frmLink.h"
#include "radiolink/ui/frmReport.h"

namespace radiolink {

void ShowNetworkReport(QWidget* owner) {
  int16_t mode = -1;
  core::JobControlSink sink;
  int32_t refused = 0;
  const bool computed = ComputeAllLinks(mode, sink, &refused);
  const bool stopped = sink.Stopped();
  sink.End();
  // Links the model refused read as failed in the report: the status line
  // says how many were not computed.
  if (computed && !stopped && refused > 0) sink.Status(ModelRefusalsText(refused));
  if (computed && !stopped) {
    // The window shows the table computed here: the main window's timer goes
    // on while it is open, and its periodic redraw of the network computes
    // the program's table again (visible nets only) and then lets it go.
    LinkStatusCubeRecord computedCube;
    std::swap(computedCube, LinkStatusCube());
    frmReport window(owner);
    window.Cube = &computedCube;
    core::RunGuarded([&] { window.exec(); });
  }
  LinkStatusCube().Shrink();
}

void RegisterCommands(core::Shell& shell) {
  // mnuShowNet(0) all, (1) units, (2) lines: the redraw mode is the item's index.
  shell.RegisterCommand(QStringLiteral("mnuShowNet"), [](int index) {
    if (index >= kRedrawAll && index <= kRedrawLines) RedrawNetwork(int16_t(index));
  });
  shell.RegisterCommand(QStringLiteral("mnuViewHideNet"), [](int) { pictures::ClearPictureOverlays(); });
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuReport"), [s](int) { ShowNetworkReport(s->Window()); });
  // Tools > radio link (F2): the link window, modeless, with the focus.
  shell.RegisterCommand(QStringLiteral("mnuRadioLink"), [s](int) { ShowLinkWindow(s->Window()); });
  // Tools > the path viewer, without a file; a failure to start it is ignored.
  shell.RegisterCommand(QStringLiteral("mnuZVpath"), [](int) {
    platform::StartProgram(core::ProgramFolder() + QStringLiteral("/zvpathirn"), {});
  });
  // A long job disables the link window's menus and shows its Stop item.
  shell.AddJobLockListener([](bool locked) { SetLinkWindowJobLocked(locked); });
}

}  // namespace radiolink
