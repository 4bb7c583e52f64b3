/*
 * Finds or has drawn the picture a study works on, and questions the user where the picture does
 * not suit. The picture set's active picture is tried first and an accepted one becomes the
 * current picture, which the selection, signal layer and grey background functions then use.
 * Source pictures are judged against a frame taken from the terrain state. Drawing is left to the
 * functions held in StudyPorts, whose result decides whether the study may go on.
 */
#include "studies/picturechecks.h"

#include <cmath>

#include "core/messages.h"
#include "core/settings.h"
#include "core/texts.h"
#include "geodesy/transforms.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureset.h"
#include "pictures/windowacts.h"
#include "studies/ports.h"
#include "studies/studysettings.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace studies {

geodesy::PictureFrame PictureFrameOf(const pictures::OverlayWindow& picture) {
  return pictures::FrameOf(picture.Record(), picture.BoxWidth(), picture.BoxHeight());
}

namespace {

// Stored texts.
const char kRedrawGrey[] =
    "062A0631063306CC064500200645062C062F062F0020062A0635064806CC06310020062F063100200632064506CC064606470020062E0627"
    "06A90633062A063106CC";  // redraw the picture on a grey background
const char kDoNotAskAgain[] = "062F064806280627063106470020067E0631063306CC062F06470020064606340648062F061F";  // do not ask again?
const char kNoSourcePicture[] =
    "06450646062806390020062A0635064806CC06310020062F064806280639062F06CC002006CC06270641062A0020064606AF0631062F06CC"
    "062F";  // the 2-D picture source was not found
const char kNoMapPicture[] =
    "064706CC06860020062A0635064806CC063100200646064206340647200C062706CC00200628062706320020064606CC0633062A003A0020"
    "06270628062A062F0627002006CC06A9002006460642063406470020062806270632002006CC06270020063106330645002006A9064606CC"
    "062F";  // no map picture is open: first open or draw a map
const char kDrawPicture[] = "0020062A0635064806CC06310020063106330645002006340648062F061F";  // shall the picture be drawn?

}  // namespace

pictures::Picture* TakeActiveMapPicture() {
  pictures::PictureSet& set = pictures::Pictures();
  pictures::Picture* active = set.Active();
  if (!active || !geodesy::HasGeographicFrame(active->Pictype)) return nullptr;
  set.SetCurrent(active);
  return active;
}

SelectionBox CurrentSelection() {
  pictures::Picture* current = pictures::Pictures().Current();
  return current ? pictures::WindowActs().Selection(*current) : SelectionBox{};
}

void RemoveCurrentSignalLayer() {
  if (pictures::Picture* current = pictures::Pictures().Current()) current->signal.DimSig(0, 0, 0);
}

bool IsSourcePicture2D(const pictures::PictureRecord& p, int32_t boxWidth, int32_t boxHeight,
                       const SourceMapFrame& map) {
  if (p.Pictype != pictures::kMapPicture) return false;
  // Written as a negated "all within tolerance", so a NaN corner, for which each comparison is
  // false, is refused too.
  if (!(std::fabs(p.lon1 - map.lon0) < 0.0001f && std::fabs(p.lon3 - map.lon2) < 0.0001f &&
        std::fabs(p.lat1 - map.lat0) < 0.0001f && std::fabs(p.lat3 - map.lat2) < 0.0001f))
    return false;
  if (p.Source.left(6).toLower() == QLatin1String("stereo")) return false;
  // An empty title is not compared, as it would match a picture whose source is empty.
  if (!map.worldMapTitle.isEmpty() && p.Source == map.worldMapTitle) return false;
  // The box size is compared with the last index, not the number of columns: a grid of 101 columns
  // accepts widths 99 to 101.
  return std::abs(map.lastColumn - boxWidth) < 2 && std::abs(map.lastRow - boxHeight) < 2;
}

SourceMapFrame CurrentSourceMapFrame() {
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  // Has to run before the corners are read below. It updates the shared terrain state, so taking
  // the frame is not a pure read.
  terrain::ComputeMapCorners(t.MapRecord);
  SourceMapFrame f;
  f.lon0 = t.MapCorners.Lon[0];
  f.lat0 = t.MapCorners.Lat[0];
  f.lon2 = t.MapCorners.Lon[2];
  f.lat2 = t.MapCorners.Lat[2];
  f.lastColumn = t.ElevationGrid.LastX();
  f.lastRow = t.ElevationGrid.LastY();
  f.worldMapTitle = core::TextState().WorldMapName;
  return f;
}

void SayNoMapPicture() { core::ShowMessage(core::ResolveText(kNoMapPicture), core::vbInformation); }

bool RefuseStudyOverNoTerrain(bool readsElevationFiles) {
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  // Real ground in the grid is enough to go on; over the blank grid only a study that reads
  // elevation files goes on, and only while a direct source is set. True means the message has
  // already been shown.
  if (!t.GridHoldsNoTerrain || (readsElevationFiles && t.DirectElevationSource != 0)) return false;
  SayNoMapPicture();
  return true;
}

bool CheckSourcePicture2D() {
  pictures::PictureSet& set = pictures::Pictures();
  // Cleared before the search, so that a No leaves no current picture instead of one from an
  // earlier study.
  set.SetCurrent(nullptr);
  const SourceMapFrame map = CurrentSourceMapFrame();
  auto passes = [&](const pictures::Picture* p) {
    // The null test lets a missing active picture fall through to the search of the open ones.
    return p && IsSourcePicture2D(*p, p->Width(), p->Height(), map);
  };
  pictures::Picture* found = nullptr;
  if (pictures::Picture* active = set.Active(); passes(active)) found = active;
  if (!found) {
    for (pictures::Picture* p : set.All()) {
      if (passes(p)) {
        found = p;
        break;
      }
    }
  }
  if (found) {
    set.SetCurrent(found);
    return true;
  }
  const QString question =
      core::ResolveText(kNoSourcePicture) + QStringLiteral("\r\n") + core::ResolveText(kDrawPicture);
  if (core::ShowMessage(question, core::vbYesNo | core::vbQuestion) != core::vbYes) return false;
  return StudyPorts().DrawNewMapPicture();
}

bool AskGreyBackground() {
  const pictures::Picture* picture = pictures::Pictures().Current();
  if (!picture) return true;
  // A missing or non-numeric setting converts to 0, so the question is asked; the "1" saved below
  // silences it.
  if (StudySetting("NotAskGray").trimmed().toDouble() != 0) return true;
  const pictures::PictureRecord& record = *picture;
  if (record.Mapmode == 0 || record.Mapmode == 6) return true;
  const QString question = core::ResolveText(kRedrawGrey);
  // A No refuses only the grey redraw. The study goes on whatever the answer to the second
  // question is, hence the true below.
  if (core::ShowMessage(question, core::vbYesNo | core::vbQuestion) != core::vbYes) {
    const QString again = question + QStringLiteral("...\r\n") + core::ResolveText(kDoNotAskAgain);
    if (core::ShowMessage(again, core::vbYesNo | core::vbQuestion) == core::vbYes)
      SaveStudySetting("NotAskGray", QStringLiteral("1"));
    return true;
  }
  // The map's own rendering is put back after the redraw. It is kept here,
  // not in the pending record: that holds the map the map-properties window
  // may be open on, as the user typed it.
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  const terrain::MapRecord kept = t.MapRecord;
  const terrain::MapCorners keptCorners = t.MapCorners;
  // The rendering comes from the picture, so the redraw keeps its look even if the map's settings
  // have changed since. Centre and size are left as the map has them.
  t.MapRecord.minx = record.minx;
  t.MapRecord.maxx = record.maxx;
  t.MapRecord.light = record.light;
  t.MapRecord.con = record.con;
  t.MapRecord.bri = record.bri;
  t.MapRecord.c1 = record.c1;
  t.MapRecord.adjust = record.adjust;
  t.MapCorners.city = record.city != 0 ? 1 : 0;
  // The redraw reads the map record, so the grey mode must be in place before the call.
  t.MapRecord.Mapmode = 0;
  const bool redrawn = StudyPorts().RedrawCurrentPicture();
  if (redrawn) {
    // The picture is marked grey only after a completed redraw, and is looked up again so that the
    // mode goes to whichever picture is current by then. Once marked, it is not asked about again.
    if (pictures::Picture* current = pictures::Pictures().Current()) current->Mapmode = 0;
  }
  // Put back on failure as well, so a stopped redraw does not leave the map grey.
  t.MapRecord = kept;
  t.MapCorners = keptCorners;
  return redrawn;
}

}  // namespace studies
