#include "view3d/perspective.h"
#include "terrain/choicesettings.h"

#include <algorithm>
#include <memory>

#include "core/settings.h"
#include "core/texts.h"
#include "pictures/pictureset.h"
#include "pictures/pixels.h"
#include "studies/studycanvas.h"
#include "terrain/terrainstate.h"
#include "view3d/renderer.h"
#include "view3d/view3dparams.h"
#include "view3d/viewpicture.h"

namespace view3d {

namespace {
const char k3DPicture[] = "062A0635064806CC0631002006330647002006280639062F06CC";  // 3-D picture
const char kNoSource[] =  // no valid 2-D picture source
    "064706CC068600200645064606280639002006450639062A062806310020062A0635064806CC06310020062F064806280639062F06CC";
constexpr int16_t kPerspectiveJob = 7;
constexpr int32_t kBackground = 0x808080;  // grey, where no terrain is drawn
constexpr int32_t kRefreshEvery = 10;      // outer steps
}  // namespace

bool& New3DPicture() {
  static bool value = true;
  return value;
}

int32_t& New3DPictureCount() {
  static int32_t count = 0;
  return count;
}

QString New3DPictureName(int32_t n, const QString& extension) {
  return core::ResolveText(k3DPicture) + QString::number(n) + QLatin1Char('.') + extension;
}

void Draw3DPicture(core::JobSink& sink, pictures::PictureSet& set, pictures::Picture* redrawn) {
  View3DStateRecord& state = View3DState();
  View3DRecord& view = state.View3DParams;
  terrain::TerrainStateRecord& terrain = terrain::TerrainState();
  pictures::Picture* source = set.Current();

  // 1. The target picture.
  pictures::Picture* target = nullptr;
  if (New3DPicture()) {
    const QString name = New3DPictureName(New3DPictureCount() + 1, terrain::TerrainChoiceSetting("PicExt"));
    target = NewViewPicture(set, pictures::kPerspectivePicture, view.PictureWidth, view.PictureHeight, name);
    if (!target) return;
    ++New3DPictureCount();
    target->Source = core::ResolveText(k3DPicture);
    target->filename = name;
  } else {
    target = redrawn ? (set.Contains(redrawn) ? redrawn : nullptr) : set.Active();
    if (!target) return;
  }
  // The picture stays ours while events run, even if its window closes.
  const std::shared_ptr<pictures::Picture> held = set.Hold(target);
  // The source colours: the current picture's committed image, read before
  // the target is cleared, since redrawing over the active picture may
  // redraw over the current one itself.
  core::PixelArray colours;
  const bool haveColours =
      source && source->dib && pictures::CopyFreeImageToPixels(source->dib.get(), colours, false);
  // 2. Its type.
  target->Pictype = pictures::kPerspectivePicture;

  // 3, 4. The job and the view over the current map.
  const terrain::ElevationGrid& grid = terrain.ElevationGrid;
  const int32_t ub1 = grid.LastX(), ub2 = grid.LastY();
  sink.Begin(kPerspectiveJob);
  sink.SetMaximum(float(ub1) * float(ub2));
  view.size = terrain.MapRecord.SizeKm;
  view.hmoy = terrain.MapRecord.hmoy;
  SetView3DParams(true);

  // 5. A grey background over nothing committed, shown at the view's size
  // (the job's start brought every window's kept image back: a picture
  // with none shows nothing until it is shown again).
  target->dib.reset();
  SetViewPictureSize(set, *target, view.PictureWidth, view.PictureHeight);
  studies::StudyCanvas canvas(studies::StudyImage{reinterpret_cast<uint32_t*>(target->image.bits()),
                                                  target->image.width(), target->image.height(),
                                                  int32_t(target->image.bytesPerLine() / 4)});
  canvas.FillBox(0, 0, canvas.Image().width - 1, canvas.Image().height - 1, kBackground,
                 studies::RasterMode::CopyPen);
  set.NotifyChanged(*target);
  sink.Pump();

  // 6. The view, stored before any cell is drawn.
  const terrain::MapCorners& c = terrain.MapCorners;
  auto storeCorners = [&] {
    target->lon1 = c.Lon[0], target->lat1 = c.Lat[0], target->lon2 = c.Lon[1], target->lat2 = c.Lat[1];
    target->lon3 = c.Lon[2], target->lat3 = c.Lat[2], target->lon4 = c.Lon[3], target->lat4 = c.Lat[3];
  };
  storeCorners();
  target->amplx = view.amplx, target->phi = view.phi, target->theta = view.theta, target->disto = view.disto;
  target->aper = view.aper, target->size = view.size, target->ofx = view.ofx, target->ofy = view.ofy;
  target->w3 = float(ub1), target->h3 = float(ub2), target->q3 = state.Terms.q, target->hmoy = view.hmoy;

  // 7. Without source colours only the background and the view are kept.
  if (!haveColours) {
    sink.End();
    sink.Status(core::ResolveText(kNoSource));
    return;
  }

  // 8-10. The sweep, far side first.
  const float theta = view.theta;
  const CellOrder order = PainterOrder(theta);
  const bool done = Draw3DCells(grid, colours, state.Terms, theta, canvas, [&](int32_t outer) {
    if (outer % kRefreshEvery == 0) {
      set.NotifyChanged(*target);
      const int32_t X = order.RowsOuter ? 0 : outer, Y = order.RowsOuter ? outer : 0;
      float progress;
      if (theta < 45 || theta >= 315) progress = float(ub1) * float(ub2 - Y);
      else if (theta < 135) progress = float(ub1 - X) * float(ub2);
      else if (theta < 225) progress = float(ub1) * float(Y);
      else progress = float(X) * float(ub2);
      return sink.ShowProgress(progress);
    }
    sink.Pump();
    return !sink.Stopped();
  });
  // 11. Commit a finished drawing; its window then shows it committed.
  if (done && !sink.Stopped() && !target->Closed()) {
    target->Commit();
    storeCorners();
  }
  set.NotifyChanged(*target);
  sink.End();
}

}  // namespace view3d
