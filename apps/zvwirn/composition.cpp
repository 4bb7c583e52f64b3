#include "apps/zvwirn/composition.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

#include <cstdio>
#include <mutex>
#include <set>

#include "core/guard.h"
#include "core/jobsink.h"
#include "core/keycodes.h"
#include "core/port.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "core/ui/commands.h"
#include "core/ui/dialogs.h"
#include "core/ui/translate.h"
#include "core/ui/shell.h"
#include "editors/ui/commands.h"
#include "imagery/imagerysettings.h"
#include "imagery/ports.h"
#include "editors/ui/frmUnit.h"
#include "editors/ui/showpatternviewer.h"
#include "editors/ui/unitports.h"
#include "geodesy/ui/commands.h"
#include "geodesy/ui/frmConversion.h"
#include "geodesy/ui/frmDMS.h"
#include "geodesy/utm.h"
#include "livepos/liveposstate.h"
#include "livepos/ports.h"
#include "mainwindow/ports.h"
#include "mainwindow/ui/commands.h"
#include "network/networkmodel.h"
#include "network/networksettings.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/project.h"
#include "network/ui/commands.h"
#include "network/ui/frmCSV.h"
#include "network/ui/frmSaveNet.h"
#include "network/antenna.h"
#include "network/unitaccess.h"
#include "network/unitvalues.h"
#include "network/unitdrawing.h"
#include "network/unitrenumber.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "radiolink/networkdrawing.h"
#include "mainwindow/ui/frmMain.h"
#include "pictures/colorscales.h"
#include "pictures/ui/commands.h"
#include "pictures/ui/frmColors.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/currentpicture.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/mapdrawing.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/picturecommands.h"
#include "pictures/ui/uniticons.h"
#include "pictures/ui/windowservices.h"
#include "pictures/ui/worldmap.h"
#include "pictures/imagelib.h"
#include "pictures/picturearea.h"
#include "pictures/pictureset.h"
#include "pictures/ports.h"
#include "pictures/unitclicks.h"
#include "pictures/windowacts.h"
#include "platform/ports.h"
#include "radiolink/ports.h"
#include "pictures/slevel.h"
#include "radiolink/linksettings.h"
#include "radiolink/ui/commands.h"
#include "studies/legend.h"
#include "studies/picturechecks.h"
#include "studies/ports.h"
#include "studies/studystate.h"
#include "radiolink/ui/frmLink.h"
#include "radiolink/ui/speedtestcommand.h"
#include "route/ui/commands.h"
#include "studies/studysettings.h"
#include "studies/ui/commands.h"
#include "studies/ui/frmBestSites.h"
#include "overlays/effectports.h"
#include "overlays/overlaysettings.h"
#include "livepos/monitorsettings.h"
#include "route/batchjobs.h"
#include "route/routesettings.h"
#include "mainwindow/windowsettings.h"
#include "editors/editorsettings.h"
#include "imagery/mergesettings.h"
#include "pictures/picturesettings.h"
#include "terrain/choicesettings.h"
#include "overlays/ports.h"
#include "overlays/ui/commands.h"
#include "view3d/ui/commands.h"
#include "view3d/ui/frmAnimate.h"
#include "terrain/internet/download.h"
#include "updatecheck/ports.h"
#include "updatecheck/ui/commands.h"
#include "updatecheck/updatecheck.h"
#include "terrain/landcover/landcover.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/ports.h"
#include "terrain/terrainstate.h"
#include "terrain/ui/commands.h"
#include "terrain/ui/frmMapPro.h"

namespace zvwirn {
namespace {

using mainwindow::frmMain;

// Start-up's services that need no window: the program's and a batch's.
void BindCoreLogicPorts() {
  core::Ports& p = core::CorePorts();
  // Job kinds that measure progress against the grid ask the terrain model
  // itself, so the sizes follow every extraction and map load.
  p.ElevationGridLastColumn = [] { return terrain::TerrainState().ElevationGrid.LastX(); };
  p.ElevationGridLastRow = [] { return terrain::TerrainState().ElevationGrid.LastY(); };
  p.CloseFtpConnection = terrain::CloseSharedFtpConnection;
  p.SelectCoordinateSystem = [](const QString& name) {
    QString n = name;
    geodesy::SelectCoordinateSystem(n);
  };
  // Start-up selects the coordinate system (its step 8) before the main
  // window exists and this port is bound, which left the ellipsoid's axes at
  // 0 (every UTM position the zone's false origin): select it here from the
  // setting already read.
  p.SelectCoordinateSystem(core::ProgramSettings().Coor);
  p.SetupLandCoverGrid = [] { terrain::SetupLandCoverGrid(); };
  p.InitLandCoverClasses = terrain::InitLandCoverClasses;
  p.LoadLandCoverHeights = terrain::LoadLandHeightsAtStart;
  p.CreateNewNetwork = [] { network::CreateNewNetwork(0); };
  p.OpenNetworkFile = [](const QString& path, bool closeOpenProject) {
    network::OpenNetworkFile(path, closeOpenProject);
  };
  p.UnitLastIndex = [] { return int32_t{network::NetworkState().UnitCount}; };
}

void BindCorePorts(frmMain& main) {
  QPointer<frmMain> w = &main;
  BindCoreLogicPorts();
  core::Ports& p = core::CorePorts();
  // Numeric boxes open the unit-conversion tool with Shift and a click.
  geodesy::InstallConversionTool();
  p.CheckForUpdateSilently = [] {
    core::JobControlSink sink;
    updatecheck::CheckForUpdate(false, sink);
  };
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
  // The update check hands over to the updater only after the main window's
  // normal exit went through.
  updatecheck::UpdateCheckPorts().UnloadMainWindow = [w] {
    if (!w) return true;
    QPointer<frmMain> window = w;
    window->close();
    return window.isNull() || (!window->ExitCancelled && !window->isVisible());
  };
  // The data options dialog's speed test runs with the propagation model's callers.
  p.RunModelSpeedTest = radiolink::RunModelSpeedTestCommand;
  // The map dialog and the georeference window edit positions in the
  // coordinate entry window.
  p.EnterPosition = geodesy::EnterPosition;
}

// What the terrain model, the model call and the link values read of the
// network, with no window: the program's and a batch's.
void BindNetworkLogicPorts() {
  network::Ports& p = network::NetworkPorts();
  p.TwoRayMode = [] { return radiolink::LinkState().ModelRecord.TwoRayMode; };
  p.SetTwoRayMode = [](int32_t mode) { radiolink::LinkState().ModelRecord.TwoRayMode = mode; };

  radiolink::RadiolinkPorts().NetExtraLossPercent = [](int16_t net) {
    const network::NetworkStateRecord& s = network::NetworkState();
    return s.IsNet(net) ? s.NetExtraLossPercent[net] : 0.0;
  };
  terrain::Ports& t = terrain::TerrainPorts();
  t.UnitPosition = [](int16_t unit, float* longitude, float* latitude) {
    return network::UnitPosition(unit, *longitude, *latitude);
  };
  t.ComputeUnitBearings = [](int16_t a, int16_t b, double* ab, double* ba) {
    network::ComputeUnitBearings(a, b, *ab, *ba);
  };
  t.UnitNames = network::UnitNames;
  t.AdjustUnitHeights = [] { network::AdjustUnitHeightsToMap(); };
}

// The network model: the project's arrays and files, and what the terrain
// model, the model call and the main window read of it.
void BindNetworkPorts(frmMain& main) {
  QPointer<frmMain> w = &main;
  BindNetworkLogicPorts();
  // A save dialog moved the current folder: the map and picture names held
  // relative to the folder that was current follow it.
  core::CorePorts().CurrentFolderMoved = network::RebaseHeldNames;
  network::Ports& p = network::NetworkPorts();
  p.MainWindowSize = [w] {
    network::MainWindowMetrics m;
    if (!w) return m;
    constexpr double kTwips = 15;
    m.statusStripVisible = w->Picture2->isVisible();
    m.statusStripWidth = w->Picture2->width() * kTwips;
    m.statusStripTop = w->Picture2->y() * kTwips;
    m.statusStripHeight = w->Picture2->height() * kTwips;
    m.toolStripVisible = w->Picture1->isVisible();
    m.toolStripWidth = w->Picture1->width() * kTwips;
    m.toolStripHeight = w->Picture1->height() * kTwips;
    m.windowWidth = w->width() * kTwips;
    m.windowHeight = w->height() * kTwips;
    return m;
  };
  p.ScreenSizePixels = [](int32_t* width, int32_t* height) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      *width = s->size().width();
      *height = s->size().height();
    }
  };
  p.BusyPointer = [](bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  };
  p.PumpEvents = [] { QCoreApplication::processEvents(); };
  p.CleanNet = [w] { return w ? w->CleanNet() : false; };
  p.AskCsvSeparator = [w] { return network::AskCsvSeparator(w.data()); };
}


// The picture windows: the extraction draws its map picture, the map dialog
// opens the world map, start-up opens the picture named on the command line,
// and the job control measures kind 15 against the target picture.
void BindPictureWindows(frmMain& main) {
  QPointer<frmMain> w = &main;
  terrain::TerrainPorts().DrawMapPicture = pictures::DrawExtractedMapPicture;
  terrain::TerrainPorts().ShowWorldMap = [] { pictures::ShowWorldMap(false); };
  core::CorePorts().OpenPicture = [](const QString& path, int16_t type) {
    return pictures::OpenPictureFile(path, type) != nullptr;
  };
  mainwindow::MainWindowPorts().AddUnitIcon = [](const QImage& icon) { pictures::ImgIcons().push_back(icon); };
  // The grid window magnifies the active picture and switches pictures by key.
  terrain::TerrainPorts().PictureAroundCursor = pictures::PictureAroundCursor;
  terrain::TerrainPorts().SwitchPictureByKey = pictures::SwitchPictureByKey;
}

// What the pointer, keys and unit clicks of a picture window ask: the
// network's units, the map-properties window and the tool windows.
void BindPicturePointer(frmMain& main) {
  QPointer<frmMain> w = &main;
  pictures::Ports& p = pictures::PicturePorts();
  p.UnitName = network::UnitName;
  p.SetUnitName = network::SetUnitName;
  p.UnitText = network::UnitText;
  p.UnitLocked = network::UnitLocked;
  p.UnitPosition = network::UnitPosition;
  p.StudyUnitFlags = network::StudyUnitFlagList;
  p.SetStudyUnitFlags = network::SetStudyUnitFlags;
  p.SetCurrentUnit = network::SetCurrentUnit;
  p.StudyUnits = network::StudyUnits;
  p.SetStudyUnits = network::SetStudyUnits;
  // The one marked unit, where Shift+left in a picture starts the selection,
  // follows its unit (and its mark) through a sort or a move; a project
  // opened or made since has no marked unit. Joined once, however often the
  // program is composed (tests compose it again and again).
  static const bool joined = [] {
    network::AddUnitRenumberListener([](const std::vector<int16_t>& newIndex) {
      pictures::SingleMarkedUnit() = network::RenumberedUnit(pictures::SingleMarkedUnit(), newIndex);
    });
    network::AddUnitsReplacedListener([] { pictures::SingleMarkedUnit() = 0; });
    return true;
  }();
  (void)joined;
  p.DrawUnit = [](int16_t i) { network::DrawUnits(i, network::kDrawUnitsClearFirst); };
  // A picture saved under a new name: the project file names its pictures,
  // so exit and opening another project offer to save it.
  p.PictureSavedUnderNewName = [] { network::NetworkState().NetworkChanged = -1; };
  // The user moved a station from its label: the project changed, so exit
  // and opening another project offer to save it.
  p.SetUnitPosition = [](float longitude, float latitude) {
    network::SetUnitPosition(longitude, latitude);
    network::NetworkState().NetworkChanged = -1;
  };
  // The main timer hides the pictures' message labels 20 s after a unit's text showed.
  p.ShowMapPropertiesAt = [w](float longitude, float latitude) {
    terrain::frmMapPro::ShowCentredAt(w.data(), longitude, latitude);
  };
  p.ShowFittedMapProperties = [w](const pictures::MapFitValues& fit) {
    terrain::frmMapPro::ExecProposal(w.data(), fit.CentreLongitude, fit.CentreLatitude, fit.HeightKm, fit.Width,
                                     fit.Height);
  };
}

// The link budget reads the network's unit values; worker threads of the
// link computations take the gain from patterns loaded for their pass.
void BindLinks() {
  radiolink::UnitRadioSources& r = radiolink::UnitRadioValues();
  r.AntennaHeight = [](int16_t net, int16_t unit) { return network::GetUnitAntennaHeight(net, unit); };
  r.LineLoss = [](int16_t net, int16_t unit) { return network::GetUnitLineLoss(net, unit); };
  r.ElevationAngle = [](int16_t net, int16_t unit, int16_t other) {
    return network::ComputeUnitElevationAngle(net, unit, other);
  };
  r.AntennaGain = [](int16_t net, int16_t unit, float azimuth, float elevation) {
    return network::GetUnitAntennaGain(net, unit, azimuth, elevation);
  };
  r.WorkerAntennaGain = [](const network::NetworkModel& model) {
    return radiolink::AntennaGainFunction(network::UnitAntennaGainsOf(model));
  };
}

// The network on the picture windows: the redraw at the end of an opening,
// after an extraction of a small network and on the timer; the overlays
// cleared by a job's start and by the extraction and land cover; the
// pictures a project lists.
void BindNetworkDrawing(frmMain& main) {
  QPointer<frmMain> w = &main;
  auto autoRedraw = [w] {
    QAction* item = w ? w->Item(QStringLiteral("mnuViewAutoRedraw")) : nullptr;
    return item && item->isChecked();
  };
  network::Ports& n = network::NetworkPorts();
  n.RedrawNetwork = [] { radiolink::RedrawNetwork(radiolink::kRedrawAll); };
  terrain::Ports& t = terrain::TerrainPorts();
  // A redraw computes the radio link window's link again; without one, the
  // window left open beside the map properties (F8 opens no menu, which
  // would close it) computes its link on the new map alone, or it would go
  // on showing and exporting the old map's profile.
  t.RedrawNetworkIfSmall = [autoRedraw] {
    if (autoRedraw() && network::NetworkState().UnitCount <= 50) radiolink::RedrawNetwork(radiolink::kRedrawAll);
    else radiolink::RadiolinkPorts().RefreshLinkWindow();
  };
  radiolink::RadiolinkPorts().UncheckAutoRedraw = [w] {
    if (QAction* item = w ? w->Item(QStringLiteral("mnuViewAutoRedraw")) : nullptr) item->setChecked(false);
  };
}

// The unit dialog: opened by a double-click on a unit's label; its icons and
// coordinate entry.
void BindUnitDialog(frmMain& main) {
  QPointer<frmMain> w = &main;
  pictures::PicturePorts().ShowUnitDialog = [w] { editors::ShowUnitDialog(w); };
  editors::UnitDialogPortSet& u = editors::UnitDialogPorts();
  u.UnitIcons = [] { return pictures::ImgIcons(); };
  u.EnterPosition = [](QWidget* owner, float* longitude, float* latitude) {
    return geodesy::EnterPosition(owner, longitude, latitude);
  };
}

// The radio link window: opened by a picture window's two unit clicks,
// refreshed once after every redraw of the network (the main timer's after a
// position update among them); the scroll of every picture to the cursor
// that it, the unit dialog and the route window ask for.
void BindLinkWindow(frmMain& main) {
  QPointer<frmMain> w = &main;
  pictures::PicturePorts().OpenLinkWindow = [w](int16_t tx, int16_t rx) {
    radiolink::OpenLinkWindowOn(w.data(), tx, rx);
  };
  radiolink::RadiolinkPorts().RefreshLinkWindow = [] {
    radiolink::frmLink* link = radiolink::LinkWindow();
    if (link && link->isVisible()) link->menu2_Click(1);
  };
  radiolink::RadiolinkPorts().ShowLinkPicture = [](const QImage& image, const QString& name, const QString& source,
                                                   float lon1, float lat1, float lon2, float lat2) {
    pictures::ShowGeneratedPicture(image, name, source, lon1, lat1, lon2, lat2);
  };
}

// The project's dialogs: the save-files window lists the picture windows and
// saves them through the main window's picture steps; the main window's
// clean-up offers it.
void BindProjectDialogs(frmMain& main) {
  QPointer<frmMain> w = &main;
  network::Ports& n = network::NetworkPorts();
  n.SavePicMain = [](const QString& proposed) { return pictures::SavePicMain(nullptr, proposed); };
  n.SavePicGo = [](pictures::Picture& picture, const QString& path) {
    return pictures::SavePicGo(pictures::PictureWindowFor(&picture), path);
  };
  mainwindow::MainWindowPorts().OfferProjectSave = [w] { return network::OfferProjectSave(w.data()); };
  mainwindow::MainWindowPorts().NetworkFileName = [] { return network::NetworkState().ProjectFileName; };
  // The windows outside the window area that belong to the project: the kept
  // best-site search and the flight player.
  mainwindow::MainWindowPorts().UnloadHiddenDialogs = [] {
    studies::UnloadKeptBestSites();
    view3d::CloseAnimateWindow();
  };
  // A map loaded or saved under a name becomes the project's map. The project
  // file keeps that name: another name than the project's marks the network
  // changed, so exit or opening another project offers to save it. Stored
  // names may use either separator and another letter case.
  terrain::TerrainPorts().MapFileNamed = [](const QString& path) {
    network::NetworkStateRecord& s = network::NetworkState();
    auto same = [](QString a, QString b) {
      return a.replace(QLatin1Char('\\'), QLatin1Char('/')).compare(b.replace(QLatin1Char('\\'), QLatin1Char('/')),
                                                                    Qt::CaseInsensitive) == 0;
    };
    if (!same(s.MapFileName, path)) s.NetworkChanged = -1;
    s.MapFileName = path;
  };
  // The project file names its land-height file: another one put in use
  // by the data options marks the network changed, so exit or opening
  // another project offers to save it (unoffered, the project opened again
  // with the file it named before).
  terrain::TerrainPorts().LandHeightFileChanged = [] { network::NetworkState().NetworkChanged = -1; };
  // Fit the map to the units: the units as the fit sees them.
  mainwindow::MainWindowPorts().UnitsForFit = network::UnitsForFit;
}

}  // namespace

// The antenna pattern viewer for the windows below the editors that own an antenna.
void BindPatternViewer() { network::NetworkPorts().ShowPatternViewer = editors::ShowPatternViewer; }

void BindStudyPorts(mainwindow::frmMain* main) {
  QPointer<frmMain> w = main;
  studies::Ports& p = studies::StudyPorts();
  p.RedrawCurrentPicture = pictures::RedrawCurrentPicture;
  static_assert(int(pictures::kKeepInPicture) == studies::kKeptInPicture &&
                int(pictures::kKeepInNewWindow) == studies::kMovedToNewWindow);
  p.AskKeepOverlay = [](const QString& what) { return int16_t(pictures::AskKeepCurrentPicture(what)); };
  p.DrawNewMapPicture = pictures::DrawNewMapPicture;
  p.PickTextFileToSave = [w](const QString& initial, const QString& title) {
    return core::PickSaveFile(w.data(), initial, QStringLiteral("Text file (TXT)"), QStringLiteral("*.txt"), title,
                              QStringLiteral("txt"));
  };
  p.SetStatusLabel = [w](const QString& text) {
    if (w) w->SetProgressLabel(text);
  };
  p.ShowSignalColorsWindow = [w](const QString& caption) {
    const terrain::MapRecord& m = terrain::TerrainState().MapRecord;
    pictures::frmColors dialog(w.data(), m.minx, m.maxx);
    if (!caption.isEmpty()) {
      QString text = caption;
      core::SetControlCaption(&dialog, text);
    }
    dialog.exec();
  };
  network::NetworkPorts().SetStudyPlotColor = [](int32_t colour) { studies::StudyState().CombineColor = colour; };
  pictures::PictureWindowServicesRecord& services = pictures::PictureWindowServices();
  services.DrawLegend = [] {
    if (pictures::OverlayWindow* picture = pictures::CurrentPictureOverlay()) studies::DrawLegend(*picture);
  };
  services.CheckSourcePicture2D = [] { return studies::CheckSourcePicture2D(); };
}

void RegisterProgramSettings() {
  // Core's rows are the table's first; geodesy's keys are still core's.
  terrain::RegisterTerrainSettings();
  overlays::RegisterOverlaySettings();
  imagery::RegisterImagerySettings();
  livepos::RegisterSettings();
  network::RegisterNetworkSettings();
  radiolink::RegisterLinkSettings();
  studies::RegisterStudySettings();
  livepos::RegisterMonitorSettings();
  route::RegisterRouteSettings();
  mainwindow::RegisterMainWindowSettings();
  editors::RegisterEditorSettings();
  imagery::RegisterMergeSettings();
  pictures::RegisterPictureSettings();
  terrain::RegisterTerrainChoiceSettings();
}

void ComposeProgram(frmMain& main) {
  core::SetShell(&main);
  // Commands, windows and listeners, in the order of building.
  core::RegisterCommands(main);
  geodesy::RegisterCommands(main);
  terrain::RegisterCommands(main);
  updatecheck::RegisterCommands(main);
  mainwindow::RegisterCommands(main);
  network::RegisterCommands(main);
  pictures::RegisterCommands(main);
  radiolink::RegisterCommands(main);
  editors::RegisterCommands(main);
  studies::RegisterCommands(main);
  route::RegisterCommands(main);
  overlays::RegisterCommands(main);
  view3d::RegisterCommands(main);
  // Ports.
  BindPlatformPorts(main);
  BindCorePorts(main);
  BindTerrainPorts(main);
  BindPicturesPorts();
  BindNetworkPorts(main);
  BindPictureWindows(main);
  BindPicturePointer(main);
  BindLinks();
  BindNetworkDrawing(main);
  BindUnitDialog(main);
  BindStudyPorts(&main);
  BindCombinedCoverage();
  BindBestSites();
  BindLinkWindow(main);
  BindPatternViewer();
  BindProjectDialogs(main);
  BindImagery(main);
  BindRoute(main);
  BindOverlayPorts();
  BindPictureEffects(main);
  BindObjects();
  BindObjectEditor();
  BindView3D();
  BindLivePositions(main);
}

void ComposeBatch() {
  // The logic's ports the start-up and the batch runner reach; nothing that
  // opens, draws or asks in a window. Live positions and the update check
  // stay unbound: a batch listens to no unit and asks nobody.
  BindCoreLogicPorts();
  terrain::BindDownloadServices();
  BindPicturesPorts();
  BindNetworkLogicPorts();
  BindLinks();
  core::CorePorts().RunBatchJobs = route::RunBatchJobs;
}

// Grouped by the subsystem that will provide them; the README's "what the
// system does not do" follows this list.
const std::vector<NotBuilt>& NotBuiltYet() {
  static const std::vector<NotBuilt> list = {
  };
  return list;
}

std::vector<QString> CompositionGaps(const frmMain& main, const std::vector<NotBuilt>& notBuilt) {
  // Every subsystem's ports exist from here on, bound or not.
  core::CorePorts();
  network::NetworkPorts();
  mainwindow::MainWindowPorts();
  pictures::PicturePorts();
  pictures::PictureWindowServices();
  platform::PlatformPorts();
  radiolink::RadiolinkPorts();
  terrain::TerrainPorts();
  editors::UnitDialogPorts();
  imagery::ImageryPorts();
  overlays::OverlayPorts();
  overlays::EffectPorts();
  pictures::WindowActs();
  radiolink::UnitRadioValues();
  updatecheck::UpdateCheckServices();
  livepos::LivePosPorts();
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
  // A control array's element is provided by a handler of its own or of the whole array.
  auto checkCommand = [&](const frmMain::Control& c) {
    const QString element = core::CommandElementName(c.name, c.index);
    check(element, main.HasCommand(element) || main.HasCommand(c.name), QStringLiteral("command "));
  };
  for (const frmMain::Control& c : frmMain::MenuItems()) checkCommand(c);
  for (const frmMain::Control& c : frmMain::ToolbarCommands()) checkCommand(c);
  for (const core::PortBase* port : core::AllPorts())
    check(QString::fromLatin1(port->Name()), port->Bound(), QStringLiteral("port "));
  for (const QString& name : listed)
    if (!seen.count(name)) gaps.push_back(QStringLiteral("listed ") + name + QStringLiteral(" is neither a command nor a port"));
  return gaps;
}

}  // namespace zvwirn
