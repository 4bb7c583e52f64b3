#include "pictures/ui/mapdrawing.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>

#include <memory>

#include "core/folderlisting.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/ui/shell.h"
#include "pictures/colorscales.h"
#include "pictures/mapdraw.h"
#include "pictures/picturefiles.h"
#include "pictures/ui/currentpicture.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"
#include "terrain/terrainstate.h"

namespace pictures {

namespace {

// The program's map as the map function draws it: the terrain model, its
// record and corners, the elevation colours and the contour interval.
MapPictureInputs ProgramMapInputs() {
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  MapPictureInputs inputs;
  inputs.map = &t.MapRecord;
  inputs.corners = &t.MapCorners;
  inputs.grid = &t.ElevationGrid;
  const ColorScaleRecord& scales = ColorScales();
  inputs.scale.thresholds = scales.ElevationThresholds;
  inputs.scale.colours = scales.ElevationColors;
  inputs.scale.classed = scales.ColorScaleClassed > 0;
  inputs.contourInterval = MapDrawingState().ContourInterval;
  inputs.source = t.MapFilePath;
  return inputs;
}

// The map drawn again into the picture an open window shows; false when the
// window was closed meanwhile (the drawing lets events through, and a close
// asked once the first one stopped the job is taken). The picture is held
// while it is drawn; the window is touched only while it is open.
bool RedrawMapInto(const QPointer<frmPic>& window, const MapPictureInputs& inputs, core::JobSink& sink,
                   QString* failure) {
  const std::shared_ptr<Picture> picture = Pictures().Hold(&window->Pic());
  Pictures().SetCurrent(picture.get());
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
  if (!window) return false;
  core::CurrentJobUi().ClearPictureOverlays();
  DrawMapInto(*picture, inputs, sink, failure);
  if (!window) return false;
  window->PicCls();
  if (!window) return false;
  LayoutPictureWindow(window);
  return true;
}

// A new map picture made by the map function in the program's set, named
// `name` (untitled when empty), and the window the set's added listener
// opened for it, shown and centred. The window is shown once the map is in
// it, so it takes no pointer input while the picture is being made.
frmPic* NewMapWindow(const QString& name, const MapPictureInputs& inputs, core::JobSink& sink, QString* failure) {
  OpenPictureWindows();
  core::CurrentJobUi().ClearPictureOverlays();
  const core::Shell* shell = core::CurrentShell();
  const QString filename = NewPictureName(name, shell ? shell->ProjectFileName() : QString());
  Picture& picture = AddMapPicture(Pictures(), inputs, sink, nullptr, failure);
  picture.filename = filename;
  frmPic* window = PictureWindowFor(&picture);
  if (!window) return nullptr;
  window->SetCaption(core::ShortenedPath(filename));
  window->Picture1->setEnabled(false);
  window->PicCls();
  LayoutPictureWindow(window);
  // Told once the window shows the map at its size: the window keeps the
  // size a new picture window opens with.
  Pictures().NotifyChanged(picture);
  window->PicCentre();
  window->ShowPicture(false);
  return window;
}

// The map picture as job kind 1: into `given` unless a new picture is
// asked (NewPictureMode or no window), then the objects, city labels and
// legend the options ask for. A new picture is named `newName`.
bool DrawMap(QWidget* given, const QString& newName) {
  MapDrawingStateRecord& state = MapDrawingState();
  // Held by a guarded pointer: the job's start and the drawing let events
  // through, and the window the user closed then is freed. A window closed
  // before its map is drawn stops the job.
  QPointer<frmPic> window = qobject_cast<frmPic*>(given);
  const bool intoGiven = window && !state.NewPictureMode;
  core::JobControlSink sink;
  // Why the library drew no map: said after the job's end, which would say
  // "stopped by user." for the stopped job.
  QString failure;
  sink.Begin(1);
  try {
    const MapPictureInputs inputs = ProgramMapInputs();
    if (!intoGiven) {
      state.NewPictureMode = true;
      window = NewMapWindow(newName, inputs, sink, &failure);
    } else if (!window || !RedrawMapInto(window, inputs, sink, &failure)) {
      sink.Stop();
    }
    if (window) {
      const core::ProgramSettingsRecord& settings = core::ProgramSettings();
      const terrain::MapCorners& corners = *inputs.corners;
      const bool legend = inputs.map->Mapmode == 5 && settings.StratLegend > 0;
      if (!sink.Stopped() && (settings.DrawObject != 0 || corners.city != 0 || legend)) {
        const PictureWindowServicesRecord& services = PictureWindowServices();
        if (settings.DrawObject != 0) {
          // The 21 patterns look in the same object folders: each is listed once.
          core::FolderListingScope listings;
          for (int d = 0; d <= 9; ++d) {
            if (services.DrawVectorObjects) {
              services.DrawVectorObjects(QStringLiteral("F%1*.plt").arg(d), true, 0, sink);
              services.DrawVectorObjects(QStringLiteral("L%1*.plt").arg(d), false, 0, sink);
            }
          }
          sink.SetMaximum(100);
          sink.ShowProgress(99);
          if (services.DrawVectorObjects) services.DrawVectorObjects(QStringLiteral("*.dat"), false, 0, sink);
        }
        if (!sink.Stopped() && corners.city != 0 && services.DrawLabelFile)
          services.DrawLabelFile(QStringLiteral("cities.dat"), 0, sink);
        if (!sink.Stopped()) {
          if (legend && services.DrawLegend) services.DrawLegend();
          // What was drawn becomes part of the window's image.
          if (!sink.Stopped() && window) CopyPictureBoxToFreeImage(*window->Picture1, window->Pic().dib);
        }
      }
    }
  } catch (...) {
  }
  const bool result = !sink.Stopped();
  if (window) window->Picture1->setEnabled(true);
  sink.End();
  if (!failure.isEmpty()) sink.Status(failure);
  state.NewPictureMode = false;
  return result;
}

}  // namespace

bool DrawMapPicture(QWidget* given) { return DrawMap(given, QString()); }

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
  MapDrawingState().NewPictureMode = true;
  DrawMap(nullptr, pictureFile);
}

}  // namespace pictures
