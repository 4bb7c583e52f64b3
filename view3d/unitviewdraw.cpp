#include "view3d/unitviewdraw.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/makerlib.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/programsettings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "terrain/choicesettings.h"
#include "terrain/libraryrecords.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "view3d/player.h"
#include "view3d/unitview.h"
#include "view3d/viewpicture.h"

namespace view3d {

namespace {

constexpr int32_t kMaxFrames = 9999;
// "overwrite " + "flig" + " picture files in BMP format?"
const char kOverwrite[] = "063106480646064806CC063306CC0020";
const char kBmpFiles[] =
    "00200641062706CC06440647062706CC0020062A0635064806CC06310020062806270020064106310645062A00200042004D0050061F";
// "picture file not deleted: "
const char kNotDeleted[] = "0641062706CC06440020062A0635064806CC06310020062D06300641002006460634062F003A0020";

float UnitHeight(int16_t net, int16_t unit, bool endA) {
  const network::NetworkStateRecord& m = network::NetworkState();
  float h = net >= 1 ? network::GetUnitAntennaHeight(net, unit)
                     : (endA ? core::ProgramSettings().DefaultHeightA : core::ProgramSettings().DefaultHeightB);
  const float threshold = core::StartupState().FixedElevationThreshold;
  if (threshold == 0 || h < threshold) h += m.Units[size_t(unit)].Elevation;
  return h;
}

bool RemoveFile(const QString& path, QString* reason) {
  QFile file(path);
  if (file.remove()) return true;
  *reason = file.errorString();
  return false;
}

// Clears the frames folder of old flight frames after the user agrees on
// the sink; false when the user declines or the folder cannot be made (said
// on the sink, naming the first frame's file, as a frame not written is).
// An old frame that cannot be deleted is said with the system's reason and
// ends the flight there: the frames are deleted in order, so in a folder
// that takes no deletion the old flight stays whole, and no new flight is
// followed by old frames the player would take for its own.
bool PrepareFramesFolder(core::JobSink& sink, const UnitViewOrder& order) {
  QDir folder(FlightFramesFolder());
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    sink.Message(FrameNotWrittenText(folder.filePath(FlightFrameName(1))), core::vbExclamation);
    return false;
  }
  const QStringList old = folder.entryList({QStringLiteral("flig*.bmp")}, QDir::Files, QDir::Name);
  if (old.isEmpty()) return true;
  const QString question =
      core::ResolveText(kOverwrite) + QStringLiteral("flig") + core::ResolveText(kBmpFiles);
  if (sink.Message(question, core::vbQuestion | core::vbYesNo) != core::vbYes) return false;
  for (const QString& name : old) {
    const QString path = folder.filePath(name);
    QString reason;
    if (order.removeFrame ? order.removeFrame(path, &reason) : RemoveFile(path, &reason)) continue;
    // Removed by another program since the listing: gone, as asked.
    const QFileInfo left(path);
    if (!left.exists() && !left.isSymLink()) continue;
    sink.Message(core::ResolveText(kNotDeleted) + QDir::toNativeSeparators(path) + QStringLiteral(" (") + reason +
                     QLatin1Char(')'),
                 core::vbExclamation);
    return false;
  }
  return true;
}

UnitViewOutcome Draw(const UnitViewOrder& order, UnitViewTarget* box, pictures::PictureSet& set,
                     core::JobSink& sink) {
  const network::NetworkStateRecord& m = network::NetworkState();
  const int16_t units = int16_t(m.Units.size()) - 1;
  const int16_t unitA = order.unitA, unitB = order.unitB;
  if (unitA == unitB || unitA < 1 || unitB < 1 || unitA > units || unitB > units) return UnitViewOutcome::kFailed;
  if (order.checkSource && !order.checkSource()) return UnitViewOutcome::kFailed;
  pictures::Picture* source = set.Current();
  if (!source) return UnitViewOutcome::kFailed;
  const std::shared_ptr<pictures::Picture> heldSource = set.Hold(source);
  const network::UnitRecord& a = m.Units[size_t(unitA)];
  const network::UnitRecord& b = m.Units[size_t(unitB)];
  UnitViewRequest request;
  UnitViewGeometry& g = request.geometry;
  if (!PlaceUnitView(source->Frame(), a.Longitude, a.Latitude, b.Longitude, b.Latitude, g))
    return UnitViewOutcome::kFailed;
  // Two units at one place are taken as one unit: nothing is drawn (the
  // drawing has no direction to look in and left a black picture).
  g.sizeKm = terrain::TerrainState().MapRecord.SizeKm;
  if (!EyeApartFromTarget(g, source->Width(), source->Height(), terrain::TerrainState().ElevationGrid.LastX(),
                          terrain::TerrainState().ElevationGrid.LastY()))
    return UnitViewOutcome::kFailed;

  // The target: the caller's box or a new picture of the set.
  UnitViewTarget newPictureBox;
  std::shared_ptr<pictures::Picture> heldView;
  pictures::Picture* view = nullptr;
  if (!box) {
    const QString name = UnitViewName(UnitViewCount() + 1, terrain::TerrainChoiceSetting("PicExt"));
    view = NewViewPicture(set, pictures::kGeneratedView, order.newWidth, order.newHeight, name);
    if (!view) return UnitViewOutcome::kFailed;
    heldView = set.Hold(view);
    ++UnitViewCount();
    view->filename = name;
    view->Source = UnitViewSource(a.Name, b.Name);
    view->lon1 = a.Longitude, view->lat1 = a.Latitude, view->lon2 = b.Longitude, view->lat2 = b.Latitude;
    newPictureBox.image = &view->image;
    newPictureBox.refresh = [view, &set] { set.NotifyChanged(*view); };
    box = &newPictureBox;
  }
  if (!box->image || box->image->isNull()) return UnitViewOutcome::kFailed;

  g.hA = UnitHeight(order.net, unitA, true);
  g.hB = UnitHeight(order.net, unitB, false);
  terrain::TerrainStateRecord& terrain = terrain::TerrainState();
  g.eyeOffset = StereoEyeOffset(UnitViewOptions().StereoEyeDistance, terrain.ElevationGrid.LastY(),
                                terrain.MapRecord.SizeKm);
  g.viewAngle = float(order.viewAngle * M_PI / 180.0);
  g.sizeKm = terrain.MapRecord.SizeKm;
  g.stereo = order.stereo;

  // A flight's frame count and its folder.
  if (order.frames > 0) {
    const auto& profile = terrain::ProfileState().ElevationProfile;
    const double length = profile[1] * profile[2];
    terrain::ProfileState().ProfileLengthKm = length / 1000.0;
    const UnitViewOptionsRecord& o = UnitViewOptions();
    if (!FlightFrameCount(length, o.FlightSpeed, o.FlightFramesPerSecond, request.frames) || request.frames <= 0)
      return UnitViewOutcome::kFailed;
    if (!PrepareFramesFolder(sink, order)) return UnitViewOutcome::kFailed;
    request.framesFolder = FlightFramesFolder();
    request.threads = core::ResolveStudyThreads(std::min(kMaxFrames, request.frames));
  }
  const Drawpic3DEntry drawpic3D = order.drawpic3D ? order.drawpic3D : ZV_MAKER_ENTRY(drawpic3Dp);
  const UnitViewOutcome outcome =
      RunUnitView(request, drawpic3D, terrain::LibraryGridView(terrain.ElevationGrid), *source, *box, sink);
  if (outcome == UnitViewOutcome::kDrawn && view && !view->Closed()) {
    view->Commit();
    set.NotifyChanged(*view);  // shown committed, with the scroll bars its size needs
  }
  return outcome;
}

}  // namespace

UnitViewOutcome DrawUnitView(const UnitViewOrder& order, UnitViewTarget* box, pictures::PictureSet& set,
                             core::JobSink& sink) {
  const UnitViewOutcome outcome = Draw(order, box, set, sink);
  network::DrawUnits(-1, network::kDrawUnitsClearFirst);
  return outcome;
}

}  // namespace view3d
