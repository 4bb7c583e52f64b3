#include "pictures/ui/mapdrawing.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "pictures/colorscales.h"
#include "pictures/mapdraw.h"
#include "pictures/ui/currentpicture.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"
#include "terrain/terrainstate.h"

namespace pictures {

bool DrawMapPicture(QWidget* given) {
  MapDrawingStateRecord& state = MapDrawingState();
  terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
  core::JobControlSink sink;
  sink.Begin(1);
  frmPic* window = nullptr;
  try {
    window = qobject_cast<frmPic*>(given);
    if (!window || state.NewPictureMode) {
      window = OpenEmptyPicture(QString(), false);
      state.NewPictureMode = true;
    }
    Pictures().SetCurrent(PictureOfWindow(window));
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
      core::CurrentJobUi().ClearPictureOverlays();

      // The map itself and the picture's record: pictures' logic, as a map
      // picture is made with no window.
      terrain::MapRecord& map = terrainState.MapRecord;
      MapPictureInputs inputs;
      inputs.map = &map;
      inputs.corners = &terrainState.MapCorners;
      inputs.grid = &terrainState.ElevationGrid;
      const ColorScaleRecord& scales = ColorScales();
      inputs.scale.thresholds = scales.ElevationThresholds;
      inputs.scale.colours = scales.ElevationColors;
      inputs.scale.classed = scales.ColorScaleClassed > 0;
      inputs.contourInterval = state.ContourInterval;
      inputs.source = terrainState.MapFilePath;
      DrawMapInto(window->Pic(), inputs, sink);
      window->PicCls();

      LayoutPictureWindow(window);
      if (state.NewPictureMode) window->PicCentre();

      const core::ProgramSettingsRecord& settings = core::ProgramSettings();
      const terrain::MapCorners& corners = terrainState.MapCorners;
      const bool legend = map.Mapmode == 5 && settings.StratLegend > 0;
      if (!sink.Stopped() && (settings.DrawObject != 0 || corners.city != 0 || legend)) {
        const PictureWindowServicesRecord& services = PictureWindowServices();
        if (settings.DrawObject != 0) {
          for (int d = 0; d <= 9; ++d) {
            if (services.DrawVectorObjects) {
              services.DrawVectorObjects(QStringLiteral("F%1*.plt").arg(d), true, 0);
              services.DrawVectorObjects(QStringLiteral("L%1*.plt").arg(d), false, 0);
            }
          }
          sink.SetMaximum(100);
          sink.ShowProgress(99);
          if (services.DrawVectorObjects) services.DrawVectorObjects(QStringLiteral("*.dat"), false, 0);
        }
        if (!sink.Stopped() && corners.city != 0 && services.DrawLabelFile)
          services.DrawLabelFile(QStringLiteral("cities.dat"), 0);
        if (!sink.Stopped()) {
          if (legend && services.DrawLegend) services.DrawLegend();
          // What was drawn becomes part of the window's image.
          if (!sink.Stopped()) CopyPictureBoxToFreeImage(*window->Picture1, window->Pic().dib);
        }
      }
    }
  } catch (...) {
  }
  const bool result = !sink.Stopped();
  if (window) window->Picture1->setEnabled(true);
  sink.End();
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
  Pictures().SetCurrent(PictureOfWindow(window));
  MapDrawingState().NewPictureMode = false;
  DrawMapPicture(window);
  if (window) window->PicCentre();
}

}  // namespace pictures
