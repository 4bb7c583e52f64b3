#include "pictures/ui/mapdrawing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "pictures/colorscales.h"
#include "pictures/mapdraw.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"
#include "terrain/terrainstate.h"

namespace pictures {
namespace {

// Stored texts of the map drawing.
const char kLibraryWord[] = "06A9062A06270628062E0627064606470020";  // "library "
// " drew no map: it wrote no picture file."
const char kWroteNoFile[] =
    "0020064606420634064700200631062700200631063306450020064606A90631062F003A00200641062706CC06440020062A0635064806CC"
    "063106CC00200646064606480634062A002E";
const char kLibraryName[] = "zvwdlx32";

void ReportLibraryFailure() {
  core::ShowMessage(core::ResolveText(QString::fromLatin1(kLibraryWord)) + QString::fromLatin1(kLibraryName) +
                        core::ResolveText(QString::fromLatin1(kWroteNoFile)),
                    core::vbCritical);
}

// Runs while JobState is not 0.
bool Running() { return core::JobState() != 0; }

}  // namespace

bool DrawMapPicture(QWidget* given) {
  MapDrawingStateRecord& state = MapDrawingState();
  terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
  core::BeginJob(1);
  frmPic* window = nullptr;
  try {
    window = qobject_cast<frmPic*>(given);
    if (!window || state.NewPictureMode) {
      window = OpenEmptyPicture(QString(), false);
      state.NewPictureMode = true;
    }
    SetCurrentPicture(window);
    if (window) {
      // No pointer input while the picture is being made.
      window->Picture1->setEnabled(false);
      window->Line1->hide();
      window->Line2->hide();
      window->Line3->hide();
      window->Line5->hide();
      window->Shape2->hide();
      window->PicLoad(QString());
      LayoutPictureWindow(window);
      window->DimSig(0, 0, 0);
      QApplication::processEvents();
      if (PictureWindowServices().ClearPictureOverlays) PictureWindowServices().ClearPictureOverlays();

      terrain::MapRecord& map = terrainState.MapRecord;
      const terrain::ElevationGrid& grid = terrainState.ElevationGrid;
      if (map.Mapmode == 6) {
        // White: no library call, no contour lines.
        window->Pic().dib = AllocDib(grid.width(), grid.height());
        window->PicCls();
      } else {
        // The library writes into a private folder of this drawing.
        QTemporaryDir folder;
        const QString file = folder.isValid() ? folder.filePath(QStringLiteral("map.bmp")) : QString();
        const ColorScaleRecord& scales = ColorScales();
        MapColourScale scale;
        scale.thresholds = scales.ElevationThresholds;
        scale.colours = scales.ElevationColors;
        scale.classed = scales.ColorScaleClassed > 0;
        const MapBitmapStatus status = file.isEmpty()
                                           ? MapBitmapStatus::kNoFile
                                           : WriteMapBitmap(file, map, grid, scale, state.ContourInterval);
        if (status == MapBitmapStatus::kWritten) {
          window->PicLoad(file);
          QFile::remove(file);
        } else {
          // Stopped: the job ends as stopped. Not stopped: the library failed.
          if (core::JobState() > 0) ReportLibraryFailure();
          core::JobState() = 0;
        }
      }

      LayoutPictureWindow(window);
      if (state.NewPictureMode) window->PicCentre();

      const terrain::MapCorners& corners = terrainState.MapCorners;
      window->Pic().lon1 = corners.Lon[0];
      window->Pic().lon2 = corners.Lon[1];
      window->Pic().lon3 = corners.Lon[2];
      window->Pic().lon4 = corners.Lon[3];
      window->Pic().lat1 = corners.Lat[0];
      window->Pic().lat2 = corners.Lat[1];
      window->Pic().lat3 = corners.Lat[2];
      window->Pic().lat4 = corners.Lat[3];
      window->Pic().Pictype = kMapPicture;
      window->Pic().Source = terrainState.MapFilePath;
      window->Pic().Mapmode = map.Mapmode;
      window->Pic().minx = map.minx;
      window->Pic().maxx = map.maxx;
      window->Pic().light = map.light;
      window->Pic().con = map.con;
      window->Pic().bri = map.bri;
      window->Pic().c1 = map.c1;
      window->Pic().adjust = map.adjust;
      window->Pic().city = corners.city != 0 ? 1 : 0;
      window->Pic().hmin = map.hmin;
      window->Pic().hmax = map.hmax;
      window->Pic().hmoy = map.hmoy;
      window->Pic().PicIsNew = true;

      const core::ProgramSettingsRecord& settings = core::ProgramSettings();
      const bool legend = map.Mapmode == 5 && settings.StratLegend > 0;
      if (Running() && (settings.DrawObject != 0 || corners.city != 0 || legend)) {
        const PictureWindowServicesRecord& services = PictureWindowServices();
        if (settings.DrawObject != 0) {
          for (int d = 0; d <= 9; ++d) {
            if (services.DrawVectorObjects) {
              services.DrawVectorObjects(QStringLiteral("F%1*.plt").arg(d), true, 0);
              services.DrawVectorObjects(QStringLiteral("L%1*.plt").arg(d), false, 0);
            }
          }
          core::JobControl().ProgressMaximum = 100;
          core::SetProgress(99);
          if (services.DrawVectorObjects) services.DrawVectorObjects(QStringLiteral("*.dat"), false, 0);
        }
        if (Running() && corners.city != 0 && services.DrawLabelFile)
          services.DrawLabelFile(QStringLiteral("cities.dat"), 0);
        if (Running()) {
          if (legend && services.DrawLegend) services.DrawLegend();
          // What was drawn becomes part of the window's image.
          if (Running()) CopyPictureBoxToFreeImage(*window->Picture1, window->Pic().dib);
        }
      }
    }
  } catch (...) {
  }
  const bool result = core::JobState() > 0;
  if (window) window->Picture1->setEnabled(true);
  core::EndJob();
  state.NewPictureMode = false;
  return result;
}

void DrawExtractedMapPicture(const QString& pictureFile) {
  const QString name = core::GetFileNamePart(pictureFile).toLower();
  for (frmPic* window : PictureWindows()) {
    if (core::GetFileNamePart(window->Caption()).toLower() == name) {
      window->Frame()->setFocus();
      window->setFocus();
      DrawMapPicture(window);
      return;
    }
  }
  frmPic* window = OpenEmptyPicture(pictureFile, false);
  SetCurrentPicture(window);
  MapDrawingState().NewPictureMode = false;
  DrawMapPicture(window);
  if (window) window->PicCentre();
}

}  // namespace pictures
