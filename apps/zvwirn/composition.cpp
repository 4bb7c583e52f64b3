#include "apps/zvwirn/composition.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>

#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "core/ui/commands.h"
#include "core/ui/shell.h"
#include "geodesy/ui/commands.h"
#include "geodesy/ui/frmConversion.h"
#include "geodesy/ui/frmDMS.h"
#include "mainwindow/ui/commands.h"
#include "mainwindow/ui/frmMain.h"
#include "pictures/colorscales.h"
#include "pictures/imagelib.h"
#include "pictures/ports.h"
#include "platform/archive.h"
#include "radiolink/slevel.h"
#include "terrain/internet/download.h"
#include "terrain/extract/extract.h"
#include "terrain/maphistory.h"
#include "terrain/ports.h"
#include "terrain/terrainservices.h"
#include "terrain/terrainstate.h"
#include "terrain/ui/commands.h"
#include "terrain/ui/frmGrid.h"
#include "terrain/ui/frmMapPro.h"
#include "terrain/internet/updatecheck.h"

namespace zvwirn {
namespace {

using mainwindow::frmMain;

void BindPorts(frmMain& main) {
  QPointer<frmMain> w = &main;
  // Job kinds that measure progress against the grid ask the terrain model
  // itself, so the sizes follow every extraction and map load. The unit
  // count comes with the network model (0 until then).
  core::JobSizes().ElevationGridLastColumn = [] { return terrain::TerrainState().ElevationGrid.LastX(); };
  core::JobSizes().ElevationGridLastRow = [] { return terrain::TerrainState().ElevationGrid.LastY(); };
  // Numeric boxes open the unit-conversion tool with Shift and a click.
  geodesy::InstallConversionTool();

  // Encrypted archives ask for their password in an input box; the typed
  // characters are not shown.
  platform::SetUnzipPasswordPrompt([w](const QString& prompt) {
    bool ok = false;
    const QString title =
        core::TextState().ProgramTitle.isEmpty() ? QStringLiteral("Zavrel") : core::TextState().ProgramTitle;
    const QString typed = QInputDialog::getText(w.data(), title, prompt, QLineEdit::Password, QString(), &ok);
    return ok ? typed : QString();
  });

  // The update check hands over to the updater only after the main window's
  // normal exit went through.
  terrain::UpdateCheckServices().UnloadMainWindow = [w] {
    if (!w) return true;
    QPointer<frmMain> window = w;
    window->close();
    return window.isNull() || (!window->ExitCancelled && !window->isVisible());
  };

  // The map history: previous/next map in the File menu and on the toolbar,
  // and the map properties dialog it opens.
  terrain::MapHistoryHooks& history = terrain::MapHistoryHooksRecord();
  history.EnableMenus = [w] {
    if (!w) return;
    w->Item(QStringLiteral("mnuFileMapPrev"))->setEnabled(true);
    w->Item(QStringLiteral("mnuFileMapNext"))->setEnabled(true);
  };
  history.SetToolbarPictures = [w](int16_t previousPicture, int16_t nextPicture) {
    if (w) w->SetMapHistoryPictures(previousPicture, nextPicture);
  };
  history.OpenMapDialog = [w](const QString& caption, const terrain::MapHistoryEntry& entry) {
    terrain::frmMapPro::ShowHistoryEntry(w.data(), caption, entry);
  };

  // The map extraction's SRTM warning names the menu path of the SRTM
  // options. Unit heights, the map picture, merging, the grey page and the
  // network redraw come with the network model and the map pictures.
  terrain::ExtractionHooksRecord().SrtmWarningHeading = [w] {
    return w ? w->SrtmWarningHeading() : QStringLiteral("Options - Internet - SRTM");
  };

  // The grid window moves the geographic cursor and unticks its menu item
  // when the user closes it.
  terrain::GridWindowHooks& grid = terrain::GridWindowHooksRecord();
  grid.SetCursorPosition = [w](float longitude, float latitude, int16_t scroll) {
    if (w) w->SetCursorPosition(longitude, latitude, scroll != 0);
  };
  grid.UntickMenu = [w] {
    if (w) w->Item(QStringLiteral("mnuViewGrid"))->setChecked(false);
  };
  // The map dialog and the georeference window edit positions in the
  // coordinate entry window.
  terrain::TerrainPorts().EnterPosition = geodesy::EnterPosition;

  // The land-cover loader fetches and unpacks tiles through the download service.
  terrain::BindDownloadServices();
  // The terrain model's link to the current project.
  terrain::TerrainServicesRecord& terrainServices = terrain::TerrainServices();
  if (!terrainServices.LastProject) terrainServices.LastProject = [] { return core::ProgramSettings().LastProject; };

  // The map pictures: every map load rebuilds the elevation colour scale,
  // downloaded PNG tiles become JPEG files, and the signal read-out shows
  // S-units through the radio links' S-meter scale.
  terrainServices.RebuildColorThresholds = [] { pictures::RebuildColorThresholds(); };
  terrain::SetImageConverter([](const QString& source, const QString& target) {
    return pictures::ConvertImageTo24Bit(source, target).value_or(false);
  });
  pictures::PicturePorts().ConvertLevelToSUnits = radiolink::ConvertLevelToSUnits;
}

}  // namespace

void RegisterProgramSettings() {
  // Core's rows are the table's first; geodesy's keys are still core's.
  terrain::RegisterTerrainSettings();
}

void ComposeProgram(frmMain& main) {
  core::SetShell(&main);
  core::RegisterCommands(main);
  geodesy::RegisterCommands(main);
  terrain::RegisterCommands(main);
  mainwindow::RegisterCommands(main);
  BindPorts(main);
}

}  // namespace zvwirn
