#include "overlays/ui/commands.h"

#include "core/jobsink.h"
#include "core/ui/shell.h"
#include "overlays/greyscale.h"
#include "overlays/ui/frmCircle.h"
#include "overlays/ui/frmDrawGrid.h"
#include "overlays/ui/frmObject.h"
#include "overlays/ui/frmScale.h"
#include "overlays/ui/frmStrat.h"

namespace overlays {

void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuCircle"), [s](int) { ShowRangeRings(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuGRll"), [s](int) { ShowGridLines(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuPicScale"), [s](int) { ShowScaleBar(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuGrey"), [](int) {
    core::JobControlSink sink;
    GreyActivePicture(sink);
  });
  shell.RegisterCommand(QStringLiteral("mnuStrat"), [s](int) { ShowElevationBand(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuImpTxt"), [s](int) { ImportObjectsFile(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuObject"), [s](int) { ShowObjectEditor(s->Window()); });
  // The editor stays open beside the main window while a job runs; its
  // refused close resets the job state only when no job runs.
  shell.AddJobLockListener([](bool locked) {
    if (frmObject* editor = frmObject::Instance()) editor->LockForJob(locked);
  });
}

}  // namespace overlays
