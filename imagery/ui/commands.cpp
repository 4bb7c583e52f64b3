/*
 * Opens the merge dialog over the active picture and runs the merge chosen in it; the registered
 * command leads to the same function. The target must exist and carry a geographic frame, or
 * nothing opens. The dialog's answers are copied out while it lives, and its routine then selects
 * the merge, which draws into the target and reports through one job sink. The network is redrawn
 * after each routine except None.
 */
#include "imagery/ui/commands.h"

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/programsettings.h"
#include "core/ui/shell.h"
#include "imagery/adrg.h"
#include "imagery/cadrg.h"
#include "imagery/foldermerge.h"
#include "imagery/imagerysettings.h"
#include "imagery/pasteframe.h"
#include "imagery/picturetarget.h"
#include "imagery/ports.h"
#include "imagery/sheetmerge.h"
#include "imagery/ui/frmMerge.h"
#include "imagery/webtilemerge.h"

namespace imagery {

void ShowMergeDialog(QWidget* owner) {
  const std::shared_ptr<MergeTarget> target = ActivePictureTarget();
  if (!target) return;
  if (!geodesy::HasGeographicFrame(target->Pictype())) return;
  MergeCall call;
  std::shared_ptr<MergeTarget> chosen;
  int16_t mode = 0, legend = 0;
  {
    // The inner block destroys the dialog before the merge starts, so whatever is needed later has
    // to be copied out here.
    frmMerge dialog(owner, target, OtherGeoreferencedPictures(*target));
    dialog.exec();
    if (!dialog.Drawn()) return;
    call = dialog.Call();
    chosen = dialog.ChosenPicture();
    mode = dialog.ModeChosen();
    legend = dialog.LegendPosition();
  }
  core::CurrentJobUi().PumpEvents();
  const core::ProgramSettingsRecord& p = core::ProgramSettings();
  core::JobControlSink sink;
  switch (call.routine) {
    case MergeRoutine::Picture:
      // The chosen picture is null when the list was empty; nothing is merged then, but the redraw
      // below still runs.
      if (chosen) MergePicture(*chosen, *target, mode, true, p.PngWhiteTrans != 0, sink);
      break;
    case MergeRoutine::Folder:
      MergeFolderPictures(*target, ProgramMergeOptions(mode), ImagerySettings().MergePath, ImagerySettings().MergeFilter,
                          sink);
      break;
    case MergeRoutine::WebTiles: {
      const WebMergeRequest request = ProgramWebMergeRequest(mode, call.kind, call.zoom);
      // The fetcher is lent to the merge by reference and freed when this case's block ends.
      const std::unique_ptr<TileFetcher> fetcher = NewInternetTileFetcher(request.fetchers);
      MergeWebTiles(request, *target, *fetcher, sink);
      break;
    }
    case MergeRoutine::LandCover: ImageryPorts().MergeLandCover(mode, legend); break;
    case MergeRoutine::ToporamaSheets: 
      MergeToporamaSheets(ProgramSheetMergeRequest(mode, call.kind), *target, sink);
      break;
    case MergeRoutine::Cadrg:
      MergeCadrg(mode, *target, ImagerySettings().AdrgDrive, p.MergeContrast, p.MergeBrightness, sink);
      break;
    case MergeRoutine::Adrg:
      LoadAdrgMap(mode, *target, ImagerySettings().AdrgDrive, p.MergeContrast, p.MergeBrightness, sink);
      break;
    case MergeRoutine::None: return;
  }
  ImageryPorts().RedrawNetwork();
}

void RegisterCommands(core::Shell& shell) {
  shell.RegisterCommand(QStringLiteral("mnuEditMerge"), [&shell](int) { ShowMergeDialog(shell.Window()); });
}

}  // namespace imagery
