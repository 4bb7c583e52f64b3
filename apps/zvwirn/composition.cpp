#include "apps/zvwirn/composition.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>

#include <cstdio>
#include <set>

#include "core/port.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "core/ui/commands.h"
#include "core/ui/shell.h"
#include "geodesy/ui/commands.h"
#include "geodesy/ui/frmConversion.h"
#include "geodesy/ui/frmDMS.h"
#include "geodesy/utm.h"
#include "mainwindow/ui/commands.h"
#include "mainwindow/ui/frmMain.h"
#include "pictures/colorscales.h"
#include "pictures/imagelib.h"
#include "pictures/ports.h"
#include "platform/ports.h"
#include "radiolink/ports.h"
#include "radiolink/slevel.h"
#include "terrain/internet/download.h"
#include "terrain/internet/updatecheck.h"
#include "terrain/landcover/landcover.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/ports.h"
#include "terrain/terrainstate.h"
#include "terrain/ui/commands.h"
#include "terrain/ui/frmMapPro.h"

namespace zvwirn {
namespace {

using mainwindow::frmMain;

// What a new default project gives the terrain model, so that a new user's
// map starts at the home position with the home size. The network model's
// own new project (units, nets) comes with its subsystem.
void NewDefaultMap() {
  const core::ProgramSettingsRecord& settings = core::ProgramSettings();
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.MapRecord.Mapmode = 5;
  t.MapRecord.con = 30;
  t.MapRecord.bri = 70;
  t.MapRecord.light = 335;
  t.MapRecord.CentreLongitude = settings.HomeLon;
  t.MapRecord.CentreLatitude = settings.HomeLat;
  t.MapRecord.SizeKm = settings.HomeSize;
  t.ElevationGrid.Resize(513, 513);
  if (t.UseLandCover != 0)
    t.LandCoverGrid.Resize(513, 513);
  else
    t.LandCoverGrid.Resize(1, 1);
}

void BindCorePorts(frmMain& main) {
  QPointer<frmMain> w = &main;
  core::Ports& p = core::CorePorts();
  // Job kinds that measure progress against the grid ask the terrain model
  // itself, so the sizes follow every extraction and map load.
  p.ElevationGridLastColumn = [] { return terrain::TerrainState().ElevationGrid.LastX(); };
  p.ElevationGridLastRow = [] { return terrain::TerrainState().ElevationGrid.LastY(); };
  p.CloseFtpConnection = terrain::CloseSharedFtpConnection;
  // Numeric boxes open the unit-conversion tool with Shift and a click.
  geodesy::InstallConversionTool();

  p.SelectCoordinateSystem = [](const QString& name) {
    QString n = name;
    geodesy::SelectCoordinateSystem(n);
  };
  p.SetupLandCoverGrid = [] { terrain::SetupLandCoverGrid(); };
  p.InitLandCoverClasses = terrain::InitLandCoverClasses;
  p.LoadLandCoverHeights = [] { terrain::GetLandCoverHeight(-2); };
  p.CreateNewNetwork = NewDefaultMap;
  p.CheckForUpdateSilently = [] { terrain::CheckForUpdate(false); };
  p.PutCursorAtMapCentre = [w] {
    const terrain::MapRecord& m = terrain::TerrainState().MapRecord;
    if (w) w->SetCursorPosition(m.CentreLongitude, m.CentreLatitude, false);
  };
}

// The map pictures: every map load rebuilds the elevation colour scale,
// downloaded PNG tiles become JPEG files, start-up reads the signal colour
// file, and the signal read-out shows S-units through the radio links'
// S-meter scale.
void BindPicturesPorts() {
  terrain::TerrainPorts().RebuildColorThresholds = [] { pictures::RebuildColorThresholds(); };
  terrain::TerrainPorts().ConvertImage = [](const QString& source, const QString& target) {
    return pictures::ConvertImageTo24Bit(source, target).value_or(false);
  };
  core::CorePorts().LoadSignalColorFile = [] { pictures::LoadSignalColorFile(); };
  pictures::PicturePorts().ConvertLevelToSUnits = radiolink::ConvertLevelToSUnits;
}

void BindPlatformPorts(frmMain& main) {
  QPointer<frmMain> w = &main;
  // Encrypted archives ask for their password in an input box; the typed
  // characters are not shown.
  platform::PlatformPorts().AskUnzipPassword = [w](const QString& prompt) {
    bool ok = false;
    const QString title =
        core::TextState().ProgramTitle.isEmpty() ? QStringLiteral("Zavrel") : core::TextState().ProgramTitle;
    const QString typed = QInputDialog::getText(w.data(), title, prompt, QLineEdit::Password, QString(), &ok);
    return ok ? typed : QString();
  };
}

void BindTerrainPorts(frmMain& main) {
  QPointer<frmMain> w = &main;
  terrain::Ports& p = terrain::TerrainPorts();
  // The land-cover loader fetches and unpacks tiles through the download service.
  terrain::BindDownloadServices();
  // The map extraction's SRTM warning names the menu path of the SRTM options.
  p.SrtmWarningHeading = [w] { return w ? w->SrtmWarningHeading() : QStringLiteral("Options - Internet - SRTM"); };
  // The map history: previous/next map in the File menu and on the toolbar,
  // and the map properties dialog it opens.
  p.EnableMapHistoryMenus = [w] {
    if (!w) return;
    w->Item(QStringLiteral("mnuFileMapPrev"))->setEnabled(true);
    w->Item(QStringLiteral("mnuFileMapNext"))->setEnabled(true);
  };
  p.SetMapHistoryPictures = [w](int16_t previousPicture, int16_t nextPicture) {
    if (w) w->SetMapHistoryPictures(previousPicture, nextPicture);
  };
  p.OpenMapHistoryDialog = [w](const QString& caption, const terrain::MapHistoryEntry& entry) {
    terrain::frmMapPro::ShowHistoryEntry(w.data(), caption, entry);
  };
  // The update check hands over to the updater only after the main window's
  // normal exit went through.
  p.UnloadMainWindow = [w] {
    if (!w) return true;
    QPointer<frmMain> window = w;
    window->close();
    return window.isNull() || (!window->ExitCancelled && !window->isVisible());
  };
  // The map dialog and the georeference window edit positions in the
  // coordinate entry window.
  p.EnterPosition = geodesy::EnterPosition;
}

}  // namespace

void RegisterProgramSettings() {
  // Core's rows are the table's first; geodesy's keys are still core's.
  terrain::RegisterTerrainSettings();
}

void ComposeProgram(frmMain& main) {
  core::SetShell(&main);
  // Commands, windows and listeners, in the order of building.
  core::RegisterCommands(main);
  geodesy::RegisterCommands(main);
  terrain::RegisterCommands(main);
  mainwindow::RegisterCommands(main);
  // Ports.
  BindPlatformPorts(main);
  BindCorePorts(main);
  BindTerrainPorts(main);
  BindPicturesPorts();
}

// Grouped by the subsystem that will provide them; the README's "what the
// system does not do" follows this list.
const std::vector<NotBuilt>& NotBuiltYet() {
  static const std::vector<NotBuilt> list = {
      // the main window's own commands not built yet
      {"mnuEditCopy", "mainwindow"}, {"mnuEditPaste", "mainwindow"}, {"mnuEditPasteNew", "mainwindow"},
      {"mnuCorners", "mainwindow"}, {"mnuFitMapUnits", "mainwindow"}, {"mnuFitpic", "mainwindow"},
      {"mnuTool", "mainwindow"}, {"mnuLanguage", "mainwindow"}, {"mnuHelpContents", "mainwindow"},
      {"mnuHelpSearch", "mainwindow"}, {"mnuDonate", "mainwindow"},
      // map pictures
      {"mnuFileNewPic", "pictures"}, {"mnuFileOpenPic", "pictures"}, {"mnuFileSavePic", "pictures"},
      {"mnuFilePic", "pictures"}, {"mnuFilePrint", "pictures"}, {"mnuFixmap", "pictures"},
      {"mnuViewWorld", "pictures"}, {"mnuSwapWmap", "pictures"}, {"mnuPeak", "pictures"},
      {"mnuLow", "pictures"}, {"mnuViewFull", "pictures"}, {"core.OpenPicture", "pictures"},
      {"terrain.ClearPictureOverlays", "pictures"}, {"terrain.DrawMapPicture", "pictures"},
      {"terrain.PictureAroundCursor", "pictures"}, {"terrain.SwitchPictureByKey", "pictures"},
      {"terrain.ShowWorldMap", "pictures"},
      // network model and files
      {"mnuFileNewNet", "network"}, {"mnuFileOpenNet", "network"}, {"mnuFileSaveAll", "network"},
      {"mnuFileSaveNet", "network"}, {"mnuShowNet", "network"}, {"mnuViewHideNet", "network"},
      {"mnuManager", "network"}, {"core.OpenNetworkFile", "network"}, {"core.UnitLastIndex", "network"},
      {"terrain.UnitPosition", "network"}, {"terrain.ComputeUnitBearings", "network"},
      {"terrain.UnitNames", "network"}, {"terrain.AdjustUnitHeights", "network"},
      {"terrain.RedrawNetworkIfSmall", "network"}, {"radiolink.NetExtraLossPercent", "network"},
      // radio links and the network report
      {"mnuRadioLink", "radiolink"}, {"mnuReport", "radiolink"}, {"mnuZVpath", "radiolink"},
      // coverage and terrain studies
      {"mnuCov", "studies"}, {"mnuVisualCoverage", "studies"}, {"mnuHorizon", "studies"}, {"mnuFox", "studies"},
      {"mnuHaat", "studies"},
      // network and unit editors
      {"mnuFileNet", "editors"}, {"mnuFileUnit", "editors"}, {"mnuSunit", "editors"}, {"mnuAntenna", "editors"},
      // route coverage and batch jobs
      {"core.RunBatchJobs", "route"},
      // overlays and picture effects
      {"mnuGRll", "overlays"}, {"mnuCircle", "overlays"}, {"mnuObjects", "overlays"}, {"mnuImpTxt", "overlays"},
      {"mnuRot", "overlays"}, {"mnuFlood", "overlays"}, {"mnuStrat", "overlays"}, {"mnuContour", "overlays"},
      {"mnuGrey", "overlays"}, {"mnuShadow", "overlays"}, {"mnuLegend", "overlays"},
      {"mnuPicScale", "overlays"}, {"mnuOrtho", "overlays"}, {"mnuProject", "overlays"},
      {"mnuObject", "overlays"}, {"terrain.GreyActivePicture", "overlays"},
      // map imagery and merging
      {"mnuEditMerge", "imagery"}, {"terrain.ShowMergeDialog", "imagery"},
      // 3-D views and animation
      {"mnuViewFlight", "view3d"},
      // live positions
      {"mnuGPS", "livepos"}, {"mnuAPRS", "livepos"}, {"mnuMonitor", "livepos"},
      {"core.StartGpsAndMulticast", "livepos"}, {"core.ConnectAprsServer", "livepos"},
  };
  return list;
}

std::vector<QString> CompositionGaps(const frmMain& main, const std::vector<NotBuilt>& notBuilt) {
  // Every subsystem's ports exist from here on, bound or not.
  core::CorePorts();
  pictures::PicturePorts();
  platform::PlatformPorts();
  radiolink::RadiolinkPorts();
  terrain::TerrainPorts();
  std::set<QString> listed;
  for (const NotBuilt& n : notBuilt) listed.insert(QString::fromLatin1(n.name));
  std::vector<QString> gaps;
  std::set<QString> seen;
  auto check = [&](const QString& name, bool provided, const QString& what) {
    if (!seen.insert(name).second) return;
    const bool isListed = listed.count(name) != 0;
    if (!provided && !isListed) gaps.push_back(what + name + QStringLiteral(" is not provided"));
    if (provided && isListed) gaps.push_back(what + name + QStringLiteral(" is provided but listed as not built"));
  };
  for (const frmMain::Control& c : frmMain::MenuItems()) check(c.name, main.HasCommand(c.name), QStringLiteral("command "));
  for (const frmMain::Control& c : frmMain::ToolbarCommands())
    check(c.name, main.HasCommand(c.name), QStringLiteral("command "));
  for (const core::PortBase* port : core::AllPorts())
    check(QString::fromLatin1(port->Name()), port->Bound(), QStringLiteral("port "));
  for (const QString& name : listed)
    if (!seen.count(name)) gaps.push_back(QStringLiteral("listed ") + name + QStringLiteral(" is neither a command nor a port"));
  return gaps;
}

}  // namespace zvwirn
