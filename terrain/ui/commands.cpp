#include "terrain/ui/commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/shell.h"
#include "geodesy/geodesystate.h"
#include "terrain/landcover/landcover.h"
#include "terrain/mapfile.h"
#include "terrain/maphistory.h"
#include "terrain/ports.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"
#include "terrain/ui/frmData.h"
#include "terrain/ui/frmGrid.h"
#include "terrain/ui/frmMapPro.h"
#include "terrain/ui/frmPreferences.h"

namespace terrain {
namespace {

// Stored texts of the map file commands.
const char kLoadFailed[] = "063406A90633062A0020062F06310020002006280627063106AF06300627063106CC0020";  // failure in loading
const char kWidthIs[] = "0639063106360020003D";     // width =
const char kHeightIs[] = "06270631062A064106270639003D";  // height=
// the elevation data were loaded successfully
const char kMapLoaded[] =
    "062F0627062F064700200647062706CC002006270631062A06410627063906CC0020062806270020064506480641064206CC062A0020"
    "06280627063106AF06300627063106CC00200634062F";
const char kMapFileType[] = "0641062706CC06440020064606420634064700200028004D004100500029";  // map file (MAP)
const char kOpenMapTitle[] = "062806270632002006A90631062F0646002006CC06A900200646064206340647";  // open a map
const char kSaveMapTitle[] = "0630062E06CC0631064700200646064206340647";  // save map


void OpenMap(QWidget* owner) {
  QString& mapFile = TerrainState().MapFilePath;
  // A name that is not a map file is forgotten (it is the save dialog's initial path).
  if (mapFile.right(3).toLower() != QLatin1String("map")) mapFile.clear();
  const QString path = core::PickOpenFile(owner, QString(), core::ResolveText(kMapFileType), QStringLiteral("*.map"),
                                          core::ResolveText(kOpenMapTitle), QStringLiteral("map"));
  if (path.isEmpty()) return;
  core::JobControlSink sink;
  if (!LoadMapFile(path, sink)) {
    core::ShowMessage(core::ResolveText(kLoadFailed) + QStringLiteral("\r\n") + path, core::vbExclamation);
    // The load's end of job said "completed" (a file of another kind) or
    // "stopped by user." (a file cut short or not found): the status line
    // says the load failed instead, naming the file.
    core::SetStatusText(core::ResolveText(kLoadFailed) + core::GetFileNamePart(path));
    return;
  }
  const auto& grid = TerrainState().ElevationGrid;
  // The numbers carry the leading blank of the standard number-to-text conversion.
  core::ShowMessage(path + QStringLiteral("\r\n") + core::ResolveText(kWidthIs) + QLatin1Char(' ') + QString::number(grid.width()) +
                        QStringLiteral("\r\n") + core::ResolveText(kHeightIs) + QLatin1Char(' ') + QString::number(grid.height()) +
                        QStringLiteral("\r\n") + core::ResolveText(kMapLoaded),
                    core::vbInformation);
}

// The save dialog; a cancelled dialog or a failed save leave the map changed.
void SaveMapAs(QWidget* owner) {
  const QString path = core::PickSaveFile(owner, TerrainState().MapFilePath, core::ResolveText(kMapFileType),
                                          QStringLiteral("*.map"), core::ResolveText(kSaveMapTitle), QStringLiteral("map"));
  if (!path.isEmpty()) SaveMapFile(path);
}

void ShowMapProperties(QWidget* owner) {
  // Modeless, owned by the main window; opening any top-level menu closes it.
  frmMapPro::ShowModeless(owner);
}

void ShowDataOptions(core::Shell& shell) {
  const QString before = TerrainState().LandCoverFile;
  const QString heightsBefore = TerrainState().LandHeightFile;
  {
    frmData dialog(shell.Window());
    dialog.exec();
  }
  // Load and Save put their file in use whichever button closes the dialog.
  if (TerrainState().LandHeightFile != heightsBefore) core::RunGuarded([] { TerrainPorts().LandHeightFileChanged(); });
  shell.Relayout();
  QCoreApplication::processEvents();
  RefreshLandCover(TerrainState().LandCoverFile != before);
}

bool Ticked(core::Shell& shell, const char* item) {
  QAction* a = shell.Item(QString::fromLatin1(item));
  return a && a->isChecked();
}
bool Enabled(core::Shell& shell, const char* item) {
  QAction* a = shell.Item(QString::fromLatin1(item));
  return a && a->isEnabled();
}

}  // namespace

void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuFileOpenMap"), [s](int) { OpenMap(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuFileSaveMap"), [s](int) { SaveMapAs(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuFileMap"), [s](int) { ShowMapProperties(s->Window()); });
  // Previous and next map: only while the item is enabled (the toolbar gives these too).
  // Each opens the map properties dialog, modeless, on the entry stepped to.
  auto step = [s](const char* item, int16_t mode) {
    if (!Enabled(*s, item)) return;
    if (const MapHistoryEntry* entry = UpdateMapHistory(mode))
      frmMapPro::ShowHistoryEntry(s->Window(), MapHistoryCaption(), *entry);
  };
  shell.RegisterCommand(QStringLiteral("mnuFileMapPrev"), [step](int) { step("mnuFileMapPrev", 1); });
  shell.RegisterCommand(QStringLiteral("mnuFileMapNext"), [step](int) { step("mnuFileMapNext", 2); });
  shell.RegisterCommand(QStringLiteral("mnuPreferences"), [s](int) { ShowInternetOptions(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuData"), [s](int) { ShowDataOptions(*s); });

  // Ticked, the elevation grid window shows the cells around the cursor;
  // unticked, it is no longer updated (it stays until closed).
  shell.RegisterCommand(QStringLiteral("mnuViewGrid"), [s](int) {
    const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
    s->SetCursorPosition(g.CursorLongitude, g.CursorLatitude, false);
  });
  // Every cursor move: the cell under it, and the grid window centred on
  // that cell (also off the grid) while View > elevation and grid is ticked.
  shell.AddCursorListener([s](float longitude, float latitude, bool) {
    int32_t x = 0, y = 0;
    KeepCursorCell(longitude, latitude, x, y);
    if (Ticked(*s, "mnuViewGrid")) frmGrid::ShowCursor(s->Window(), longitude, latitude, x, y);
  });
  // The map properties window may stay open beside the main window while a
  // job started elsewhere runs: its Extract would start a second job inside
  // that one and replace the map under it, so it waits for the job's end; its
  // Cancel and coordinate entry would end that job (their answer is the job
  // state), so the entry waits too and Cancel only closes the window.
  shell.AddJobLockListener([](bool locked) { SetMapDialogsJobLocked(locked); });
}

}  // namespace terrain
