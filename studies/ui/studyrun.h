#pragma once
// The window half of a study run from its dialog, shared by every study: the
// map mode kept, the current picture to the front, the selection read, the
// tool overlays cleared, the grey background question, the engine run on the
// picture set's current picture with the program's job control, the
// completion sound and the keep question while the job is still on, then the
// job's end. The engines (Run...(request, picture, sink)) ask and write
// nothing; the dialog's caller copies what the program keeps of a run from
// its result, puts the area on the status line and saves the table.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "pictures/pictureset.h"
#include "studies/ports.h"

namespace studies {

struct StudyWindowRun {
  // The drawing's name in the keep question (resolved text); empty asks none.
  QString keepWhat;
  // What the engine needs of the picture before anything is shown or asked
  // (its units on the grid, a frames folder made): false and nothing is done.
  std::function<bool(pictures::Picture& picture)> ready;
  // Read from the picture's window once it is in front, before the overlays
  // are cleared (a study restricted to the selection).
  SelectionBox* selection = nullptr;
  bool clearOverlays = true;     // the tool overlays cleared before the run
  bool askGrey = true;           // the grey background question before the run
  bool completionSound = false;  // played before the keep question
  // The coverage studies' map mode: kept before the run and put back unless
  // the drawing stays in the picture, whose signal layer goes unless it was
  // left as temporary data.
  bool keepsMapMode = true;
  // After the keep question (its answer), the job still on.
  std::function<void(int16_t kept)> afterKeep;
};

// The program's job control with the job's end held back for the window
// half: the engine ends its job, the run ends it after the keep question. A
// second job begun meanwhile ends the first one first, so every BeginJob is
// matched by one EndJob.
class StudyWindowSink : public core::JobControlSink {
 public:
  void Begin(int16_t kind) override;
  void End() override { endPending_ = running_; }
  // A text said after the engine ended its job (why it failed) stands after
  // the job's real end, which would write over it.
  void Status(const QString& text) override;
  // Ends the job the engine began (also one an engine failed to end, so the
  // interface is never left locked).
  void Finish();
  bool Running() const { return running_; }

 private:
  void EndNow();
  bool running_ = false, endPending_ = false;
  QString afterEnd_;  // said after the engine's end, shown after the job's
};

using StudyEngineRun = std::function<bool(pictures::Picture& picture, core::JobSink& sink)>;

// Runs `run` on the picture set's current picture as the dialogs run their
// studies (see above); `run` says whether the drawing went to its end, and
// only then is the keep question asked. With no current picture, or `ready`
// false, nothing is done. The picture is held for the run, so a window
// closed meanwhile leaves the engine a closed picture, never a freed one.
// True when the drawing went to its end; `kept` the keep answer (-1 when
// not asked).
bool RunStudyOnCurrentPicture(const StudyWindowRun& how, const StudyEngineRun& run, int16_t* kept = nullptr);

// The keep question over a study's drawing on the current picture, with the
// coverage studies' map mode and signal layer (`keepsMapMode`, as above).
int16_t KeepStudyDrawing(const QString& what, bool keepsMapMode);

// Saves the current picture as it shows now, with its signal layer and
// companions, without a question (the frames of a study); its file name and
// caption stay. A failure is told by the picture files.
void SaveCurrentPicture(const QString& path);

// The main window's status label (after the job ended, so its ready text
// does not write over it).
void ShowStudyStatus(const QString& text);

// The status label at a study's end: the area covered (when some was), and
// after it how many of the study's paths the model refused ("cannot
// compute: " and the count; ModelRefusalsText), which read as not covered
// for want of a loss. Nothing is shown when neither is there.
void ShowStudyOutcome(double areaKm2, int64_t refused);

// A study's place (its centre, observer or transmitter) off the current
// picture's map, or off the elevation grid for a study that samples from
// it: said in a box naming the place, true. Nothing is drawn then, and
// without the box the run ended without a word. False (nothing said) when
// the place lies on it, or, for the picture's map, there is no current
// picture.
bool SayIfOffTheMap(const QString& name, float longitude, float latitude, bool onTheGrid = false);

// Places off the map, named in the same box (one name or several joined).
void SayOffTheMap(const QString& names);

// Thresholds that leave no level to draw, said in a box naming both boxes
// (each label beside the text typed in it), as the study dialogs refuse Draw.
void SayThresholdsLeaveNothing(const QString& lowLabel, const QString& low, const QString& highLabel,
                               const QString& high);

// A study's table through the save dialog (`initial` file name, `title`),
// written through a temporary file, so a failed write leaves an earlier file
// whole; the failure is told, naming the file. The path written, or empty.
QString SaveStudyTable(const QString& initial, const QString& title, const QByteArray& bytes);

}  // namespace studies
