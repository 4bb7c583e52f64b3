#include "studies/ui/studyrun.h"

#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/system.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "geodesy/transforms.h"
#include "pictures/picturefiles.h"
#include "pictures/pictureset.h"
#include "pictures/windowacts.h"
#include "radiolink/modelcall.h"
#include "studies/coveragelog.h"
#include "studies/picturechecks.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace studies {

namespace {

// Stored texts.
const char kOffTheMap[] = "062E06270631062C00200627063200200645062D062F0648062F064700200646064206340647002006270633062A";  // lies outside the map area
const char kWriteFailed[] = "062E063706270020062F06310020064606480634062A064600200641062706CC0644";  // error writing the file

// "the threshold "to" must be above "from": with these two thresholds no level is drawn"
const char kThresholdsLeaveNothing[] =
    "06220633062A062706460647002000AB0628064700BB00200628062706CC062F00200628062706440627062A0631002006270632002000AB0627"
    "063200BB0020062806270634062F003A0020062806270020062706CC06460020062F0648002006220633062A0627064606470020064706CC0686"
    "002006330637062D06CC002006310633064500200646064506CC200C06340648062F";
}  // namespace

void StudyWindowSink::Begin(int16_t kind) {
  if (endPending_) EndNow();
  running_ = true;
  core::JobControlSink::Begin(kind);
}

void StudyWindowSink::Finish() {
  if (running_) EndNow();
}

void StudyWindowSink::Status(const QString& text) {
  if (endPending_) {
    afterEnd_ = text;
    return;
  }
  core::JobControlSink::Status(text);
}

void StudyWindowSink::EndNow() {
  endPending_ = false;
  running_ = false;
  core::JobControlSink::End();
  if (afterEnd_.isEmpty()) return;
  core::JobControlSink::Status(afterEnd_);
  afterEnd_.clear();
}

int16_t KeepStudyDrawing(const QString& what, bool keepsMapMode) {
  Ports& ports = StudyPorts();
  const int16_t kept = ports.AskKeepOverlay(what);
  if (!keepsMapMode) return kept;
  terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
  if (kept == kKeptInPicture) {
    RemoveCurrentSignalLayer();
  } else {
    terrainState.MapRecord.Mapmode = terrainState.PendingMapRecord.Mapmode;
    if (kept == kMovedToNewWindow) RemoveCurrentSignalLayer();
  }
  return kept;
}

bool RunStudyOnCurrentPicture(const StudyWindowRun& how, const StudyEngineRun& run, int16_t* kept) {
  if (kept) *kept = -1;
  pictures::PictureSet& set = pictures::Pictures();
  if (!set.Current() || (how.ready && !how.ready(*set.Current()))) return false;

  // The picture comes to the front without the tool overlays, on a grey
  // background when the user wants one; the map mode it had is kept for the
  // keep question's answer.
  if (how.keepsMapMode) {
    terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
    terrainState.PendingMapRecord.Mapmode = terrainState.MapRecord.Mapmode;
  }
  pictures::WindowActs().BringToFront(*set.Current());
  if (how.selection) *how.selection = CurrentSelection();
  if (how.clearOverlays) core::CurrentJobUi().ClearPictureOverlays();
  // The grey redraw is a job of its own: a Stop taken during it ends the
  // study here (the study's job, begun after it, took itself for a new job
  // and ran whole over a half-redrawn picture).
  if (how.askGrey && !AskGreyBackground()) return false;
  // The grey redraw ran events: the current picture is asked for again, and
  // held while the job pumps events.
  const std::shared_ptr<pictures::Picture> picture = set.Hold(set.Current());
  if (!picture || picture->Closed()) return false;

  StudyWindowSink sink;
  bool drawn = false;
  core::RunGuarded("study", [&] {
    drawn = run(*picture, sink);
    if (!drawn || how.keepWhat.isEmpty()) return;
    if (how.completionSound) core::PlayCompletionSound();
    const int16_t answer = KeepStudyDrawing(how.keepWhat, how.keepsMapMode);
    if (kept) *kept = answer;
    if (how.afterKeep) how.afterKeep(answer);
  });
  sink.Finish();
  return drawn;
}

void SaveCurrentPicture(const QString& path) {
  if (pictures::Picture* current = pictures::Pictures().Current()) pictures::SavePicture(*current, path, true);
}

void ShowStudyStatus(const QString& text) { StudyPorts().SetStatusLabel(text); }

void ShowStudyOutcome(double areaKm2, int64_t refused) {
  const QString refusals = radiolink::ModelRefusalsText(refused);
  if (areaKm2 > 0)
    ShowStudyStatus(CoverageAreaText(areaKm2) + (refusals.isEmpty() ? QString() : QStringLiteral(" - ") + refusals));
  else if (!refusals.isEmpty())
    ShowStudyStatus(refusals);
}

void SayThresholdsLeaveNothing(const QString& lowLabel, const QString& low, const QString& highLabel,
                               const QString& high) {
  core::ShowMessage(core::ResolveText(kThresholdsLeaveNothing) + QStringLiteral("\r\n") + lowLabel +
                        QLatin1Char(' ') + low + QStringLiteral("   ") + highLabel + QLatin1Char(' ') + high,
                    core::vbExclamation);
}

bool SayIfOffTheMap(const QString& name, float longitude, float latitude, bool onTheGrid) {
  pictures::Picture* picture = pictures::Pictures().Current();
  if (!onTheGrid && (!picture || picture->Closed())) return false;
  bool outside = false;
  if (onTheGrid) {
    float x = 0, y = 0, e = 0;
    uint8_t c = 0;
    outside = terrain::ConvertGeoToGridCell(longitude, latitude, x, y, e, 1, c) != -1;
  } else {
    float x = 0, y = 0;
    outside = geodesy::ConvertGeoToPixel(picture->Frame(), longitude, latitude, x, y) != -1;
  }
  if (!outside) return false;
  SayOffTheMap(name.trimmed());
  return true;
}

void SayOffTheMap(const QString& names) {
  core::ShowMessage(names + QLatin1Char(' ') + core::ResolveText(kOffTheMap), core::vbExclamation);
}

QString SaveStudyTable(const QString& initial, const QString& title, const QByteArray& bytes) {
  const QString path = StudyPorts().PickTextFileToSave(initial, title);
  if (path.isEmpty()) return {};
  QString error;
  if (core::WriteFileAtomically(path, bytes, &error)) return path;
  // The error names the file and the system's reason.
  core::ShowMessage(core::ResolveText(kWriteFailed) + QStringLiteral("\r\n") + error, core::vbExclamation);
  return {};
}

}  // namespace studies
